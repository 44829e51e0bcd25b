// The Russian words about a ring and its material: refusals, the verdict,
// the few-turns warning, and the texts its values take in the core library.
#pragma once

#include <string>
#include <string_view>

#include "common/failure.h"
#include "ring/unknown_ring.h"

namespace quenmar::ring {

std::string Message(const common::Failure<RingError>& failure);

// "совпадает", "близко", "нет близкого материала"
std::string_view VerdictText(MaterialVerdict verdict);

// Said beside mu when the coil has fewer than kFewTurns turns.
std::string FewTurnsWarning();

// A value for the library's OD, ID, H, Ae or le line [mm, mm2]: two decimals, ".".
std::string CoreDataText(double value);

}  // namespace quenmar::ring
