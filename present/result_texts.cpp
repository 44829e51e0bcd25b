/*
 * Formats the primary inductance and the tooltip about its limit, switching from uH to mH at 1000
 * uH; the value keeps three decimals in either unit.
 */
#include "present/result_texts.h"

namespace quenmar::present {
namespace {

constexpr double kMilli = 1000.0;  // [uH] from here on the unit is mH
constexpr std::string_view kInductanceLimitText =
    "Для полностью разрывного тока индуктивность первичной обмотки должна быть не более ";

}  // namespace

common::FixedText InductanceValue(double uH) {
  return uH >= kMilli ? common::FixedText({}, uH / kMilli, 3) : common::FixedText({}, uH, 3);
}

std::string_view InductanceUnit(double uH) { return uH >= kMilli ? "мГн" : "мкГн"; }

common::FixedText InductanceLimitTip(double lreqUh) {
  return lreqUh >= kMilli ? common::FixedText(kInductanceLimitText, lreqUh / kMilli, 3, " мГн")
                          : common::FixedText(kInductanceLimitText, lreqUh, 1, " мкГн");
}

}  // namespace quenmar::present
