// The arguments of the quenmar-cli commands that run a project. One scanner
// serves them all: it takes the one project, "--" before a project that looks
// like an option, the flags every command shares and the command's own
// options from its table, and tells the first wrong argument in Russian.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "calc/design.h"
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

// A wrong argument's Russian reason; nothing when it was right.
using Refusal = std::optional<std::string>;

// What "Параметру NAME нужно ..." asks for when an option's value is missing.
inline constexpr std::string_view kNeedFileName = "имя файла";
inline constexpr std::string_view kNeedNumber = "число";
inline constexpr std::string_view kNeedValue = "значение";

// One option of a command. A flag is the argument alone; any other option
// takes a value, as "--name value" or "--name=value".
struct ArgumentOption {
  std::string_view name;
  std::string_view need;  // a flag: empty; else one of the kNeed... words
  // Keeps the value (a flag's is empty) or tells why it is wrong.
  std::function<Refusal(std::string_view value)> take;
};

// How an option no table names is told when it came with "=VALUE": as the
// whole argument or as the name alone.
enum class UnknownAs { WholeArgument, Name };

// Walks args in order into arguments and the targets of options. --auto,
// --use-diameters, -h and --help are every command's and need no row. The
// reason for the first wrong argument; "Не указан файл проекта" when no
// project was named and no help asked for.
Refusal ScanArguments(std::span<const std::string> args, std::span<const ArgumentOption> options,
                      ProjectArguments& arguments, UnknownAs unknown = UnknownAs::WholeArgument);

// The option at args[i] (i moves past its value): the first of shared and
// options that names it takes its value, as ScanArguments does.
Refusal TakeOption(std::span<const std::string> args, std::size_t& i, std::span<const ArgumentOption> shared,
                   std::span<const ArgumentOption> options, UnknownAs unknown = UnknownAs::WholeArgument);

// A flag that sets target.
ArgumentOption FlagOption(std::string_view name, bool& target);

// An option that names a file; an empty name is refused.
ArgumentOption FileOption(std::string_view name, std::string_view need, std::filesystem::path& target);

// An option whose value read keeps in its target, returning false for a text
// it cannot read; such a text is refused as "Параметру NAME нужно WHAT: TEXT".
ArgumentOption NumberOption(std::string_view name, std::string_view need, std::string what,
                            std::function<bool(std::string_view value)> read);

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
