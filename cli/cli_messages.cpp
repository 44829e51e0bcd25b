// The Russian words of quenmar-cli's own refusals, and of the files and the
// core selection that kept a run from starting.
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "cli/arguments.h"
#include "cli/clamper_run.h"
#include "cli/headless_run.h"
#include "cli/option_words.h"
#include "cores/library_messages.h"
#include "picker/core_picker.h"

namespace quenmar::cli {
namespace {

// "a, b или c": the words of a table as a refusal lists them.
template <class T, std::size_t N>
std::string Alternatives(const Named<T> (&table)[N]) {
  // The separator depends on position: none before the first key, " или " before the last, ", "
  // between the others. kSupplyPointWords gives "min, nom или max", the two-entry kCoreModelWords
  // gives "linear или rolloff", and a one-entry table gives just its key.
  std::string words;
  for (std::size_t i = 0; i < N; ++i)
    words += (i == 0 ? "" : i + 1 == N ? " или " : ", ") + std::string(table[i].key);
  return words;
}

std::string SortKeys() {
  std::string keys;
  // The keys are joined with ", " in the order of picker::kRankKeyNames, with no "или" before the
  // last one, unlike Alternatives.
  for (const picker::RankKeyName& k : picker::kRankKeyNames) keys += (keys.empty() ? "" : ", ") + std::string(k.name);
  return keys;
}

// What an option's value must be, after "Параметру NAME нужно".
std::string Wanted(ArgumentError reason) {
  using enum ArgumentError;
  // Only the reasons whose message reads "Параметру NAME нужно ..." have a case here; every other
  // reason falls to default and gets an empty text. A reason added to one of those Message cases
  // needs its own case here.
  switch (reason) {
    case FileNameMissing: return "имя файла";
    case NumberMissing:
    case NotANumber: return "число";
    case ValueMissing: return "значение";
    case NotAWholeNumber: return "целое число";
    // The upper bound is built from picker::kMaxStack, so the text follows that constant.
    case NotAStackCount: return "целое число от 1 до " + std::to_string(picker::kMaxStack);
    case NotARise: return "положительное число (перегрев, К)";
    case NotARowCount: return "целое число не меньше 1";
    case NotAPercent: return "число процентов";
    case NotATimeLimit: return "число секунд больше 0";
    case NotASupplyPoint: return Alternatives(kSupplyPointWords);
    case NotACoreModel: return Alternatives(kCoreModelWords);
    default: return {};
  }
}

}  // namespace

// f.subject names the option or argument, and f.detail, where it is used, holds the refused value.
// Missing values end with the kind of value wanted, and malformed ones add the refused text after
// a colon.
std::string Message(const common::Failure<ArgumentError>& f) {
  using enum ArgumentError;
  switch (f.reason) {
    case NoProject: return "Не указан файл проекта";
    case SecondProject: return "Указано больше одного файла проекта: " + f.subject;
    case UnknownOption: return "Неизвестный параметр: " + f.subject;
    case ReverseWithoutClamper: return "Параметр --reverse действует только вместе с --clamper";
    case FileNameMissing:
    case NumberMissing:
    // There is no value to show for these reasons, so the message ends with what was wanted, e.g.
    // "Параметру NAME нужно имя файла".
    case ValueMissing: return "Параметру " + f.subject + " нужно " + Wanted(f.reason);
    case NotAPlotPoint:
      return "Параметр " + f.subject + " принимает значения " + Alternatives(kSupplyPointWords) + ": " + f.detail;
    case NotACurve:
      return "Параметр " + f.subject + " принимает значения " + Alternatives(kCurveWords) + ": " + f.detail;
    case NotASortKey: return "Неизвестный порядок сортировки: " + f.detail + " (допустимы " + SortKeys() + ")";
    case NotASampleCount:
      return "Число отсчетов " + f.subject + " должно быть целым числом от 2 до " + std::to_string(kMaxSamples) +
             ": " + f.detail;
    case NotNameAndValue: return "Ожидается ИМЯ=ЗНАЧЕНИЕ: " + f.subject;
    case UnknownClampField: return "Неизвестное поле клампера: " + f.subject + " (задаются " + ClampInputNames() + ")";
    case StrayArgument: return "Лишний аргумент: " + f.subject;
    case NoCoreName: return "Параметру --core нужно название сердечника";
    case DimensionsAndCore:
      return "Задайте размеры кольца (--od, --id, --h) или сердечник из базы (--core), не то и другое";
    case NoDimensions: return "Не заданы размеры кольца: нужны --od, --id и --h (или --core НАЗВАНИЕ)";
    case LibraryWithoutCore: return "Параметр --lib действует только вместе с --core";
    case TurnsWithoutInductance: return "Для определения материала нужны оба параметра: --turns и --inductance";
    case NotANumber:
    case NotAWholeNumber:
    case NotAStackCount:
    case NotARise:
    case NotARowCount:
    case NotAPercent:
    case NotATimeLimit:
    case NotASupplyPoint:
    // Unlike the missing-value cases above, the refused value comes last, after a colon.
    case NotACoreModel: return "Параметру " + f.subject + " нужно " + Wanted(f.reason) + ": " + f.detail;
  }
  return {};
}

namespace {

template <class Reason>
common::Failure<Reason> AsFailure(Reason reason, const common::Failure<HeadlessReason>& f) {
  // Only the reason changes, from the variant to the concrete subsystem reason; row, subject,
  // system and detail are passed on in that order, so the subsystem's own Message sees what the
  // headless failure carried.
  return {reason, f.row, f.subject, f.system, f.detail};
}

// The window's own words fit the library beside the program; a library
// named on the command line is named back.
bool BesideProgram(const common::Failure<HeadlessReason>& f) {
  // The comparison is between paths, so only a subject spelled exactly as the default library name
  // matches. The same file written with a directory counts as named on the command line.
  return std::filesystem::path(f.subject) == std::filesystem::path(cores::kLibraryFileName);
}

std::string Told(project::ProjectError reason, const common::Failure<HeadlessReason>& f) {
  return project::Message(AsFailure(reason, f));
}

std::string Told(common::FileError reason, const common::Failure<HeadlessReason>& f) {
  const common::Failure<common::FileError> read = AsFailure(reason, f);
  if (BesideProgram(f)) return cores::LibraryLoadMessage(read, f.subject, true);
  return "Не удалось прочитать файл базы данных сердечников «" + f.subject + "»: " + common::ReasonText(read) + ".";
}

std::string Told(LibraryContent, const common::Failure<HeadlessReason>& f) {
  // The library message gets a default failure, because a library that read whole but has no core
  // has no file error to carry.
  const std::string message = cores::LibraryLoadMessage({}, f.subject, true);
  // Named on the command line: the first line, without what to do in the window.
  return BesideProgram(f) ? message : message.substr(0, message.find('\n'));
}

std::string Told(cores::LibraryError reason, const common::Failure<HeadlessReason>& f) {
  return cores::Message(AsFailure(reason, f));
}

}  // namespace

std::string Message(const common::Failure<HeadlessReason>& failure) {
  // std::visit calls the Told overload for the alternative held, so every HeadlessReason
  // alternative needs an overload here or this stops compiling.
  return std::visit([&failure](auto reason) { return Told(reason, failure); }, failure.reason);
}

}  // namespace quenmar::cli
