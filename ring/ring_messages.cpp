/*
 * Builds the Russian texts shown for a ring: the refusals, the material verdict words, the
 * few-turns warning and the library value text. Message picks a sentence for each RingError. For
 * NotPositive it looks up the refusal's subject key in kValueNames, so the sentence names the
 * quantity and uses the verb form that agrees with it.
 */
#include "ring/ring_messages.h"

#include "common/format.h"
#include "common/quantity_names.h"

namespace quenmar::ring {
namespace {

struct ValueName {
  std::string_view key;
  std::string_view what;
  std::string_view must;  // agrees with what
};
// The keys here are the subjects the ring code refuses with: OD, ID, H, Ae and le from the
// dimension checks, and L from a measurement.
constexpr ValueName kValueNames[] = {
    {"OD", "Наружный диаметр OD", "должен"},
    {"ID", "Внутренний диаметр ID", "должен"},
    {"H", "Высота кольца H", "должна"},
    {"Ae", "Площадь сечения Ae", "должна"},
    {"le", "Длина средней линии le", "должна"},
    {"L", "Измеренная индуктивность L", "должна"},
};

std::string MustBePositive(std::string_view key) {
  for (const ValueName& v : kValueNames)
    if (v.key == key) return std::string(v.what) + " " + std::string(v.must);
  // An unlisted key falls back to the neuter "Значение <key> должно", so the sentence still reads
  // whole.
  return "Значение " + std::string(key) + " должно";
}

}  // namespace

std::string Message(const common::Failure<RingError>& failure) {
  switch (failure.reason) {
    case RingError::NotPositive:
      return MustBePositive(failure.subject) + " быть конечным числом больше нуля.";
    case RingError::OuterNotAboveInner:
      return "Наружный диаметр OD должен быть больше внутреннего диаметра ID.";
    case RingError::BadCoating:
      return "Толщина покрытия должна быть числом не меньше нуля.";
    case RingError::CoatingLeavesNoRing:
      return "Покрытие такой толщины не оставляет кольца: за вычетом покрытия с каждой стороны "
             "наружный диаметр должен остаться больше внутреннего, а высота - больше нуля.";
    case RingError::BadStack:
      return "Число колец в пакете должно быть целым числом не меньше 1.";
    case RingError::BadTurns:
      return "Число витков должно быть целым числом не меньше 1.";
  }
  // This is reached only for a value outside the listed enumerators, and it gives empty text.
  return {};
}

std::string_view VerdictText(MaterialVerdict verdict) {
  switch (verdict) {
    case MaterialVerdict::Match: return "совпадает";
    case MaterialVerdict::Close: return "близко";
    case MaterialVerdict::None: return "нет близкого материала";
  }
  return {};
}

std::string FewTurnsWarning() {
  // kFewTurns appears twice, so the threshold and the advice always name the same count.
  return "Меньше " + std::to_string(kFewTurns) +
         " витков: собственный поток обмотки в воздухе завышает индуктивность, " + std::string(common::names::kMuEffective) +
         " получится больше действительной. Намотайте не меньше " + std::to_string(kFewTurns) + " витков.";
}

// The value gets two decimals and a point, so 0.4 becomes "0.40".
std::string CoreDataText(double value) { return common::Fixed(value, 2); }

}  // namespace quenmar::ring
