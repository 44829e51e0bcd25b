// The Russian texts of the analysis: refusals and the verdict line.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "analysis/analysis.h"
#include "calc/ring.h"
#include "calc/units.h"
#include "common/format.h"

namespace quenmar::analysis {
namespace {

// value with the given decimals, "." as the separator like every number of the program.
std::string Fixed(double value, int decimals) { return common::UnsignedZeroFixed(value, decimals); }

// Pairs a refusal subject with the caption used for that value in the text.
struct RingValue {
  std::string_view key;
  std::string_view what;  // as the main window captions it
};
constexpr RingValue kRingValues[] = {
    {"ID", "внутренний диаметр ID, мм"},
    {"OD", "наружный диаметр OD, мм (больше внутреннего)"},
    {"H", "высота кольца H, мм"},
    {"Ae", "площадь сечения Ae, мм2"},
    {"le", "длина средней линии le, мм"},
};

std::string_view RingValueText(std::string_view key) {
  for (const RingValue& v : kRingValues)
    if (v.key == key) return v.what;
  // A key missing from the table is shown as itself, so the message still names the value.
  return key;
}

// "При AL на 8 % меньше номинального" / "... больше ..." / "При номинальном AL"
std::string CornerText(const ToleranceCorner& c) {
  // Factor 1 is the middle corner, the run itself.
  if (c.factor == 1) return "При номинальном AL";
  const double percent = std::abs(c.factor - 1) * calc::kPercent;
  // The 1e-9 test catches float error, so 0.92 gives "8 %" rather than "8.0 %", while 0.925 gives
  // "7.5 %".
  const bool whole = std::abs(percent - std::round(percent)) < 1e-9;
  return "При AL на " + Fixed(percent, whole ? 0 : 1) + " % " +
         (c.factor < 1 ? "меньше" : "больше") + " номинального";
}

}  // namespace

// A share in percent: whole ones without decimals, others with one.
std::string PercentText(double share) {
  const double percent = share * calc::kPercent;
  // Same rounding rule as CornerText: a budget of 0.05 prints "5" and 0.001 prints "0.1".
  return Fixed(percent, std::abs(percent - std::round(percent)) < 1e-9 ? 0 : 1);
}

// "в магнитном элементе 3.3 % выходной мощности", after "потери".
std::string LossShareText(double share) {
  // A share that is not finite, the infinite one LossShare gives for loss without output, gets a
  // phrase in place of a number.
  if (!std::isfinite(share)) return "в магнитном элементе при нулевой выходной мощности";
  // Always one decimal: 0.0334 becomes "3.3".
  return "в магнитном элементе " + Fixed(share * calc::kPercent, 1) + " % выходной мощности";
}

std::string Message(const common::Failure<AnalysisReason>& failure) {
  switch (failure.reason) {
    case AnalysisReason::Ambient:
      return "Температура окружающей среды должна быть от " + Fixed(kAmbientLowest, 0) + " до " +
             Fixed(kAmbientHighest, 0) + " °C.";
    case AnalysisReason::Tolerance:
      return "Допуск AL должен быть не меньше 0 и меньше 100 % (доля от 0 до 1, не включая 1).";
    case AnalysisReason::FillLimit:
      return "Предел заполнения отверстия изолированным проводом должен быть больше 0 и не больше 1.";
    case AnalysisReason::LossBudget:
      // PercentText makes the limits read "0.1" and "50".
      return "Бюджет потерь должен быть от " + PercentText(kLossBudgetLowest) + " до " +
             PercentText(kLossBudgetHighest) + " % выходной мощности.";
    case AnalysisReason::NotARing:
      return "У выбранного сердечника не задан " + std::string(RingValueText(failure.subject)) +
             ".\nБез него нельзя рассчитать намотку и нагрев: укажите размеры кольца в базе "
             "сердечников или выберите другой сердечник.";
    case AnalysisReason::BeyondLargestRing:
      // The raw key is used here, not the caption from kRingValues.
      return "Значение " + failure.subject + " выбранного сердечника не может быть у настоящего кольца "
             "(колец больше " + Fixed(calc::kLargestRing_mm, 0) +
             " мм не бывает).\nПроверьте размеры кольца в базе сердечников или выберите другой сердечник.";
  }
  // Reached only by a reason outside the enum's values, since every case returns.
  return {};
}

// row comes from WindingAnalysis::row: 0 is the primary and k + 1 is secondary k + 1.
std::string WindingKey(int row) { return row == 0 ? "primary" : "secondary " + std::to_string(row); }

std::string WindingName(int row) {
  return row == 0 ? "Первичная" : "Вторичная " + std::to_string(row);
}

std::string VerdictMessage(const Analysis& a) {
  const std::vector<Concern> concerns = Concerns(a);
  const std::string limit = Fixed(kWindingTemperatureLimit, 0);
  // Empty when the windings did not fit and no temperature exists.
  const std::string temperature = a.thermal ? Fixed(a.thermal->temperature, 0) : "";
  const std::string budget = PercentText(a.settings.lossBudget);
  // This branch dereferences thermal and loss, which an Analysis from WindAndHeat has whenever
  // nothing is reported, because DoesNotFit is then absent.
  if (concerns.empty())
    return "Обмотки помещаются, нагрев до " + temperature + " °C (перегрев " +
           Fixed(a.thermal->rise, 0) + " K), потери " + LossShareText(a.loss->share) + " (бюджет " + budget +
           " %), допуск AL не мешает: можно мотать.";

  std::string text;
  // Joins sentences with one space and puts none before the first.
  const auto add = [&](const std::string& sentence) {
    if (!text.empty()) text += ' ';
    text += sentence;
  };
  const auto has = [&](Concern c) { return std::find(concerns.begin(), concerns.end(), c) != concerns.end(); };
  // The share as a sentence starts it.
  const std::string share = a.loss ? "Потери " + LossShareText(a.loss->share) : "";
  // Concerns come in the order of the enum, so the sentences do too.
  for (Concern c : concerns) {
    switch (c) {
      case Concern::DoesNotFit:
        // DoesNotFit is raised only when misfit is set, so the index is present.
        add("Обмотка «" + WindingName(a.windings[*a.misfit].row) +
            "» не проходит в отверстие кольца: нужно кольцо больше или провод тоньше.");
        break;
      case Concern::NotConverged:
        add("Нагрев не находит равновесия: потери в меди растут с температурой быстрее, чем "
            "поверхность их отводит.");
        break;
      case Concern::TooHot:
        add("Обмотки нагреваются до " + temperature + " °C, выше " + limit +
            " °C, допустимых для эмали провода.");
        break;
      case Concern::Warm:
        add("Обмотки нагреваются до " + temperature + " °C, близко к " + limit +
            " °C, допустимым для эмали провода.");
        break;
      case Concern::LossOverBudget:
        add(share + ", больше бюджета " + budget +
            " %: сердечник или провод нужно взять другой.");
        break;
      case Concern::LossHigh:
        // The worked example at a 5 % budget reads "Потери в магнитном элементе 3.3 % выходной
        // мощности, близко к бюджету 5 %."
        add(share + ", близко к бюджету " + budget + " %.");
        break;
      case Concern::FillOverLimit:
        add("Заполнение отверстия изолированным проводом " + Fixed(a.fill, 2) + " больше предела " +
            Fixed(a.settings.fillLimit, 2) + ": намотать вручную будет трудно.");
        break;
      case Concern::KwOverLimit:
        // Three decimals keep close values apart: 0.310 against the 0.305 limit.
        add("Kw (окно по расчету) " + Fixed(a.Kw, 3) + " больше предела " +
            Fixed(calc::kWindowFillWarning, 3) + ".");
        break;
      case Concern::CornerInvalid:
        for (const ToleranceCorner& k : a.corners)
          if (!k.valid) add(CornerText(k) + " преобразователь не работает на минимальном питании.");
        break;
      case Concern::BeyondCurve:
        for (const ToleranceCorner& k : a.corners)
          if (k.valid && !k.muRetained)
            add(CornerText(k) + " пиковая напряженность поля " + Fixed(k.Hpk, 0) +
                " А/м выходит за кривую материала.");
        break;
      case Concern::Count:
        break;
    }
  }
  // The share is told once in every verdict that knows it.
  if (a.loss && !has(Concern::LossOverBudget) && !has(Concern::LossHigh))
    add(share + " (бюджет " + budget + " %).");
  // When neither loss concern appeared, the share sentence with its budget has already been added
  // once at the end.
  return text;
}

}  // namespace quenmar::analysis
