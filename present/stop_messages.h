// Texts of the calculation's "Внимание!" messages.
#pragma once

#include <string>
#include <string_view>

#include "record/record.h"
#include "calc/stop_reason.h"
#include "common/failure.h"

namespace quenmar::present {

inline constexpr std::string_view kWindowFillMessage =
    "Коэффициент заполнения окна больше 0,3.\n"
    "Просчитайте размещаемость обмотки или выберите сердечник большего размера.";

// The message of a stop: what is wrong, "Расчеты прерваны." and what to correct.
std::string Message(const common::Failure<calc::StopReason>& stop);

// The message of a stop; row (1 ... 5) fills in the secondary winding where
// the reason concerns one.
std::string StopMessage(calc::StopReason reason, int row = 0);
// The message for an input field whose number is infinite or undefined.
std::string NotFiniteMessage(record::Field field);

}  // namespace quenmar::present
