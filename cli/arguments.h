// The arguments of the quenmar-cli commands that run a project. One scanner
// serves them all: it takes the one project, "--" before a project that looks
// like an option, the flags every command shares and the command's own
// options from its table, and names the first wrong argument with its
// reason; cli_messages.cpp says it in Russian.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "calc/design.h"
#include "cli/option_words.h"
#include "common/failure.h"
#include "cores/core_library.h"

namespace quenmar::cli {

// What every project command reads from its arguments.
struct ProjectArguments {
  std::filesystem::path project;
  std::filesystem::path library{cores::kLibraryFileName};  // in the current folder, as the window
  calc::CalcOptions calc;
  bool json = false;  // set only by a command whose table has --json
  bool help = false;
};

// Why a command refused its arguments. subject: the argument or option the
// reason concerns; detail: the value refused, where the reason takes one.
enum class ArgumentError : std::uint8_t {
  NoProject,           // no project named and no help asked for
  SecondProject,       // subject: the second project named
  UnknownOption,       // subject: the argument, or its name alone (UnknownAs::Name)
  ReverseWithoutClamper,
  // The option's value is missing (or, for a file, empty). subject: the option.
  FileNameMissing,
  NumberMissing,
  ValueMissing,
  // The option cannot take the value. subject: the option; detail: the value.
  NotANumber,
  NotAWholeNumber,
  NotAStackCount,   // a whole number from 1 to picker::kMaxStack
  NotARise,         // a finite number above zero [K]
  NotARowCount,     // a whole number from 1 up
  NotAPercent,
  NotATimeLimit,    // seconds above zero, a day at most
  NotASupplyPoint,  // one of kSupplyPointWords, as spice and simulate ask for it
  NotACoreModel,    // one of kCoreModelWords
  NotAPlotPoint,    // one of kSupplyPointWords, as waveforms asks for it
  NotACurve,        // one of kCurveWords
  NotASortKey,      // one of picker::kRankKeyNames
  NotASampleCount,  // a whole number from 2 to kMaxSamples
  // The clamp command. subject: the argument, or the field's name.
  NotNameAndValue,
  UnknownClampField,
  // The ring command.
  StrayArgument,  // subject: the argument
  NoCoreName,     // --core with an empty value
  DimensionsAndCore,
  NoDimensions,
  LibraryWithoutCore,
  TurnsWithoutInductance,  // one of --turns and --inductance without the other
};
using ArgumentStatus = common::Status<ArgumentError>;
// A command's options as read from its arguments, or the first refusal.
template <class Options>
using ParsedArguments = common::Result<Options, ArgumentError>;
// The Russian text of a refusal.
std::string Message(const common::Failure<ArgumentError>& failure);

// What an option takes after its name.
enum class OptionValue : std::uint8_t { None, FileName, Number, Word };

// One option of a command. A flag is the argument alone; any other option
// takes a value, as "--name value" or "--name=value".
struct ArgumentOption {
  std::string_view name;
  OptionValue value;  // a flag: None
  // Keeps the value (a flag's is empty) or tells why it is wrong.
  std::function<ArgumentStatus(std::string_view value)> take;
};

// How an option no table names is told when it came with "=VALUE": as the
// whole argument or as the name alone.
enum class UnknownAs { WholeArgument, Name };

// Walks args in order into arguments and the targets of options. --auto,
// --use-diameters, -h and --help are every command's and need no row. The
// reason for the first wrong argument; NoProject when no project was named
// and no help asked for.
ArgumentStatus ScanArguments(std::span<const std::string> args, std::span<const ArgumentOption> options,
                             ProjectArguments& arguments, UnknownAs unknown = UnknownAs::WholeArgument);

// The option at args[i] (i moves past its value): the first of shared and
// options that names it takes its value, as ScanArguments does.
ArgumentStatus TakeOption(std::span<const std::string> args, std::size_t& i,
                          std::span<const ArgumentOption> shared, std::span<const ArgumentOption> options, UnknownAs unknown = UnknownAs::WholeArgument);

// A flag that sets target.
ArgumentOption FlagOption(std::string_view name, bool& target);

// An option that names a file; an empty name is refused.
ArgumentOption FileOption(std::string_view name, std::filesystem::path& target);

// An option whose value read keeps in its target, returning false for a text
// it cannot read; such a text is refused with the reason refused.
ArgumentOption ValueOption(std::string_view name, OptionValue value, ArgumentError refused,
                           std::function<bool(std::string_view value)> read);

// An option whose value is one of the words of table; another is refused
// with the reason refused.
template <class T, std::size_t N>
ArgumentOption WordOption(std::string_view name, const Named<T> (&table)[N], T& target, ArgumentError refused) {
  return ValueOption(name, OptionValue::Word, refused, [&table, &target](std::string_view value) {
    for (const Named<T>& entry : table) {
      if (entry.key == value) {
        target = entry.value;
        return true;
      }
    }
    return false;
  });
}

// Keeps a value that was read; false for none.
template <class T, class Target>
bool Keep(const std::optional<T>& value, Target& target) {
  if (!value) return false;
  target = static_cast<Target>(*value);
  return true;
}

// A UTF-8 argument as a path.
std::filesystem::path PathOf(std::string_view text);

// The whole text as a decimal integer in [min, max] (a minus sign, no plus
// sign, no spaces); nothing for anything else.
std::optional<long long> WholeNumber(std::string_view text, long long min, long long max);

// The whole text as a number with a decimal point or comma (a minus sign, no
// plus sign, no spaces); nothing for anything else, a number out of the
// range of double included.
std::optional<double> DecimalNumber(std::string_view text);
// A number as DecimalNumber reads it after one plus sign at most.
std::optional<double> SignedNumber(std::string_view text);
// The options that set the analysis's numbers, shared by analyze and rank:
// --ambient, --fill-limit and --loss-budget (in percent, kept as a share),
// and --tolerance when withTolerance.
std::vector<ArgumentOption> AnalysisSettingOptions(analysis::AnalysisSettings& settings, bool withTolerance);

}  // namespace quenmar::cli
