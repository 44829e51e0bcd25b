/*
 * Reads the command-line arguments of the project commands into ProjectArguments and the targets
 * of each command's option table. ScanArguments walks the arguments left to right: a word that is
 * not an option becomes the project, and each option goes to TakeOption. TakeOption looks the
 * option up among the shared flags first, then in the command's table, and calls the row's take
 * closure with its value. FlagOption, FileOption and ValueOption build rows whose closures write
 * through references, so the targets must outlive the scan. WholeNumber, DecimalNumber and
 * SignedNumber turn a whole text into a value or nothing.
 */
#include "cli/arguments.h"

#include "calc/units.h"

#include <charconv>
#include <utility>

namespace quenmar::cli {

namespace {

// Linear search where the first row with an equal name wins.
const ArgumentOption* Find(std::span<const ArgumentOption> options, std::string_view name) {
  for (const ArgumentOption& o : options)
    if (o.name == name) return &o;
  return nullptr;
}

// Flags never ask for a value, so None cannot reach here in practice. Word options fall through to
// the generic ValueMissing.
ArgumentError MissingValue(OptionValue kind) {
  switch (kind) {
    case OptionValue::FileName: return ArgumentError::FileNameMissing;
    case OptionValue::Number: return ArgumentError::NumberMissing;
    case OptionValue::None:
    case OptionValue::Word: break;
  }
  return ArgumentError::ValueMissing;
}

}  // namespace

// These four rows write into arguments, so every command gets them without listing them in its own
// table.
ArgumentStatus ScanArguments(std::span<const std::string> args, std::span<const ArgumentOption> options,
                             ProjectArguments& arguments, UnknownAs unknown) {
  const ArgumentOption shared[] = {
      FlagOption("--auto", arguments.calc.autoReflectedVoltage),
      FlagOption("--use-diameters", arguments.calc.useWireDiameters),
      FlagOption("-h", arguments.help),
      FlagOption("--help", arguments.help),
  };
  bool haveProject = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument, a lone "-" and any word not starting with '-' are taken as the project.
    // After "--", every argument is, even "--help".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      // Only one project is allowed. The second is refused and named in the failure.
      if (haveProject) return common::Failure{ArgumentError::SecondProject, 0, arg};
      arguments.project = PathOf(arg);
      haveProject = true;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }

    // TakeOption may move i past a value given as a separate argument, so the loop does not scan
    // that value again.
    if (ArgumentStatus taken = TakeOption(args, i, shared, options, unknown); !taken) return taken;
  }
  // Help without a project is accepted, so usage can be shown without a file.
  if (!haveProject && !arguments.help) return common::Failure{ArgumentError::NoProject};
  return {};
}

ArgumentStatus TakeOption(std::span<const std::string> args, std::size_t& i,
                          std::span<const ArgumentOption> shared, std::span<const ArgumentOption> options,
                          UnknownAs unknown) {
  const std::string& arg = args[i];
  std::string_view name = arg;
  std::string_view value;
  // The split is at the first '='. "--ambient=40" gives name "--ambient" and value "40". "--lib="
  // gives an empty value, which FileOption then refuses.
  const auto eq = name.find('=');
  const bool inlineValue = eq != std::string_view::npos;
  if (inlineValue) {
    value = name.substr(eq + 1);
    name = name.substr(0, eq);
  }
  // Shared rows are searched first, so a command's table cannot override --auto, --use-diameters,
  // -h or --help.
  const ArgumentOption* option = Find(shared, name);
  if (option == nullptr) option = Find(options, name);
  // A flag takes no "=VALUE".
  if (option == nullptr || (option->value == OptionValue::None && inlineValue))
    return common::Failure{ArgumentError::UnknownOption, 0, std::string(unknown == UnknownAs::Name ? name : arg)};
  // The next argument is taken as the value even when it starts with '-', so "--ambient -5" reads
  // -5.
  if (option->value != OptionValue::None && !inlineValue) {
    // A valued option as the last argument is refused with the reason for its kind, naming the
    // option.
    if (i + 1 >= args.size()) return common::Failure{MissingValue(option->value), 0, std::string(name)};
    value = args[++i];
  }
  return option->take(value);
}

ArgumentOption FlagOption(std::string_view name, bool& target) {
  // The value is ignored. TakeOption has already refused a flag written with "=VALUE".
  return {name, OptionValue::None, [&target](std::string_view) -> ArgumentStatus {
            target = true;
            return {};
          }};
}

ArgumentOption FileOption(std::string_view name, std::filesystem::path& target) {
  // Both name and target are captured by reference or view, so the text behind name must outlive
  // the closure.
  return {name, OptionValue::FileName, [name, &target](std::string_view value) -> ArgumentStatus {
            if (value.empty()) return common::Failure{ArgumentError::FileNameMissing, 0, std::string(name)};
            target = PathOf(value);
            return {};
          }};
}

ArgumentOption ValueOption(std::string_view name, OptionValue kind, ArgumentError refused,
                           std::function<bool(std::string_view value)> read) {
  // A refusal carries the option name as subject and the refused text as detail.
  return {name, kind, [name, refused, read = std::move(read)](std::string_view value) -> ArgumentStatus {
            if (read(value)) return {};
            return common::Failure{refused, 0, std::string(name), {}, std::string(value)};
          }};
}

std::filesystem::path PathOf(std::string_view text) {
  // The bytes are read as UTF-8 through u8string, so a non-ASCII path keeps its characters.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::optional<long long> WholeNumber(std::string_view text, long long min, long long max) {
  long long v = 0;
  // from_chars takes a leading minus but no plus or spaces. The end check refuses trailing text:
  // "12abc" gives nothing. So does a value outside [min, max].
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size() || v < min || v > max) return std::nullopt;
  return v;
}

std::optional<double> DecimalNumber(std::string_view text) {
  // The text is copied so that commas can become points: "0,4" is read as 0.4. An out-of-range
  // value makes from_chars report an error, giving nothing.
  std::string t(text);
  for (char& c : t)
    if (c == ',') c = '.';
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc{} || end != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<double> SignedNumber(std::string_view text) {
  // Only one plus is stripped: "+5" gives 5, while "++5" still fails.
  return DecimalNumber(text.starts_with('+') ? text.substr(1) : text);
}

std::vector<ArgumentOption> AnalysisSettingOptions(analysis::AnalysisSettings& settings, bool withTolerance) {
  // Each closure holds a reference to one field of settings and stores the read number divided by
  // scale. No range is checked here.
  const auto number = [](std::string_view name, double& target, double scale) {
    return ValueOption(name, OptionValue::Number, ArgumentError::NotANumber, [&target, scale](std::string_view v) {
      const std::optional<double> read = SignedNumber(v);
      return Keep(read ? std::optional<double>(*read / scale) : std::nullopt, target);
    });
  };
  // Ambient, tolerance and fill limit use scale 1, so they are stored as typed.
  std::vector<ArgumentOption> options{number("--ambient", settings.ambient, 1)};
  if (withTolerance) options.push_back(number("--tolerance", settings.tolerance, 1));
  options.push_back(number("--fill-limit", settings.fillLimit, 1));
  // The budget is typed in percent and kept as a share.
  options.push_back(number("--loss-budget", settings.lossBudget, calc::kPercent));
  return options;
}

}  // namespace quenmar::cli
