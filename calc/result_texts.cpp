/*
 * Turns an inductance in microhenries into display text, in millihenries with three decimals from
 * 1000 µH up; InductanceValue and InductanceUnit share that threshold so number and unit agree,
 * e.g. 2500 gives "2.500" мГн.
 */
#include "calc/result_texts.h"

namespace quenmar {
namespace {

constexpr double kMilli = 1000.0;  // [uH] from here on the unit is mH
constexpr std::string_view kInductanceLimitText =
    "Для полностью разрывного тока индуктивность первичной обмотки должна быть не более ";

}  // namespace

FixedText InductanceValue(double uH) {
  return uH >= kMilli ? FixedText({}, uH / kMilli, 3) : FixedText({}, uH, 3);
}

std::string_view InductanceUnit(double uH) { return uH >= kMilli ? "мГн" : "мкГн"; }

FixedText InductanceLimitTip(double lreqUh) {
  return lreqUh >= kMilli ? FixedText(kInductanceLimitText, lreqUh / kMilli, 3, " мГн")
                          : FixedText(kInductanceLimitText, lreqUh, 1, " мкГн");
}

}  // namespace quenmar
