// The words some options take, each with the value it names, and the bounds
// of the counts: read by the options and named by their refusals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calc/design.h"
#include "spice/magnetic.h"

namespace quenmar::cli {

template <class T>
struct Named {
  std::string_view key;
  T value;
};

inline constexpr Named<calc::SupplyPoint> kSupplyPointWords[] = {
    {"min", calc::SupplyPoint::Min}, {"nom", calc::SupplyPoint::Nom}, {"max", calc::SupplyPoint::Max}};

inline constexpr Named<spice::CoreModel> kCoreModelWords[] = {{"linear", spice::CoreModel::Linear},
                                                              {"rolloff", spice::CoreModel::RollOff}};

// Which material curves the curves command prints.
enum class CurveChoice : std::uint8_t { Both, RollOff, Loss };
inline constexpr Named<CurveChoice> kCurveWords[] = {{"rolloff", CurveChoice::RollOff}, {"loss", CurveChoice::Loss}};

// The samples of a period the waveforms command prints.
inline constexpr std::size_t kDefaultSamples = 1000;
inline constexpr std::size_t kMaxSamples = 1'000'000;

// The longest simulation the simulate command waits for [s]: a day.
inline constexpr double kMaxTimeLimit_s = 86400;

}  // namespace quenmar::cli
