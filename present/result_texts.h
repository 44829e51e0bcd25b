// Result texts whose wording or unit depends on the value.
#pragma once

#include <string_view>

#include "common/format.h"

namespace quenmar::present {

// L1 [uH] as the window shows it: "%.3f" in mH from 1000 uH up, else in uH.
common::FixedText InductanceValue(double uH);
std::string_view InductanceUnit(double uH);  // "мГн" or "мкГн"

// The inductance-limit tooltip: the largest primary inductance that keeps the
// current fully discontinuous, from the required inductance [uH].
common::FixedText InductanceLimitTip(double lreqUh);

}  // namespace quenmar::present
