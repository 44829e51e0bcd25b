/*
 * Turns the picker's sweep counts into the Russian status lines the user sees. WhyNothingToCheck
 * decides first whether a sweep had anything to try, and NothingToCheckText gives the message
 * shown in place of the counts. Otherwise CheckedText makes the words agree with the numbers
 * through PluralOf, RejectedText lists the rejections by rule and the skipped cores, and
 * RankCountsText joins the two with "; ".
 */
#include "picker/rank_texts.h"

#include <algorithm>

namespace quenmar::picker {
namespace {

// The Russian noun form for a count: 1, 21 вариант; 2, 3, 4, 22 варианта;
// 0, 5 ... 20, 25 вариантов.
enum class Plural { One, Few, Many };
// Goes by the last two digits: 21 gives One, but 11 to 14 are teens and fall to Many, so 111 and
// 112 take вариантов while 22 takes варианта.
Plural PluralOf(std::size_t n) {
  const std::size_t last = n % 10, lastTwo = n % 100;
  if (last == 1 && lastTwo != 11) return Plural::One;
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return Plural::Few;
  return Plural::Many;
}

}  // namespace

std::optional<NothingToCheck> WhyNothingToCheck(std::size_t cores, const PickerSettings& settings) {
  // No cores is checked first, so an empty library is reported even when no material is ticked
  // either.
  if (cores == 0) return NothingToCheck::NoCores;
  if (std::none_of(settings.materials.begin(), settings.materials.end(), [](bool tried) { return tried; }))
    return NothingToCheck::NoMaterials;
  return std::nullopt;
}

std::string_view NothingToCheckText(NothingToCheck why) {
  switch (why) {
    case NothingToCheck::NoCores:
      return "Подбирать не из чего: в базе колец нет ни одного сердечника. "
             "Добавьте кольца в базу (файл BaseRingCores.txt) и нажмите «Обновить».";
    case NothingToCheck::NoMaterials:
      return "Подбирать не из чего: не отмечен ни один материал. Отметьте материалы в списке «Материалы».";
  }
  return {};
}

std::string CheckedText(const RankCounts& n) {
  const Plural checked = PluralOf(n.evaluated);
  // Few and Many share one verb form; only One takes Проверен, as for 101.
  std::string text = checked == Plural::One ? "Проверен " : "Проверено ";
  text += std::to_string(n.evaluated);
  text += checked == Plural::One ? " вариант" : checked == Plural::Few ? " варианта" : " вариантов";
  // The verb has just two forms: 21 gives подходит, while 111 and 0 give подходят.
  text += PluralOf(n.feasible) == Plural::One ? ", подходит " : ", подходят ";
  return text + std::to_string(n.feasible);
}

std::string RejectedText(const RankCounts& n) {
  return "отклонено: расчет прерван - " + std::to_string(n.stopped) + ", Kw (окно по расчету) - " +
         std::to_string(n.fill) + ", намотка не проходит - " + std::to_string(n.wind) + ", нагрев - " +
         std::to_string(n.rise) + ", потери - " + std::to_string(n.loss) +
         "; пропущено сердечников с неверными размерами - " + std::to_string(n.skipped);
}

std::string RankCountsText(const RankCounts& n) { return CheckedText(n) + "; " + RejectedText(n); }

}  // namespace quenmar::picker
