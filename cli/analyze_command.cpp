// quenmar-cli analyze: the design run of a project, then the winding
// analysis of its result.
#include <charconv>
#include <ostream>
#include <string_view>
#include <variant>

#include "analysis/analysis.h"
#include "cli/analysis_output.h"
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/headless_run.h"
#include "cli/run_output.h"

namespace quenmar {
namespace {

struct AnalyzeOptions {
  std::filesystem::path project;
  std::filesystem::path library{kLibraryFileName};
  CalcOptions calc;
  AnalysisSettings settings;
  bool json = false;
  bool help = false;
};

// The options that take a number, and where it goes.
struct NumberOption {
  std::string_view name;
  double AnalysisSettings::*setting;
};
constexpr NumberOption kNumberOptions[] = {
    {"--ambient", &AnalysisSettings::ambient},
    {"--tolerance", &AnalysisSettings::tolerance},
    {"--fill-limit", &AnalysisSettings::fillLimit},
};

// The whole text as a number; a decimal comma reads as a point.
std::optional<double> WholeNumber(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == ',') c = '.';
  double value = 0;
  const char* first = s.data();
  if (!s.empty() && s.front() == '+') ++first;
  const auto r = std::from_chars(first, s.data() + s.size(), value);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

std::filesystem::path PathOf(std::string_view arg) {
  return std::filesystem::path(std::u8string(arg.begin(), arg.end()));
}

std::variant<AnalyzeOptions, std::string> ParseAnalyzeArguments(std::span<const std::string> args) {
  AnalyzeOptions options;
  bool haveProject = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      if (haveProject) return "Указано больше одного файла проекта: " + arg;
      options.project = PathOf(arg);
      haveProject = true;
      continue;
    }
    if (arg == "--") { optionsEnded = true; continue; }
    if (arg == "--auto") { options.calc.autoReflectedVoltage = true; continue; }
    if (arg == "--use-diameters") { options.calc.useWireDiameters = true; continue; }
    if (arg == "--json") { options.json = true; continue; }
    if (arg == "-h" || arg == "--help") { options.help = true; continue; }

    // Options with a value: "--name value" or "--name=value".
    std::string_view name = arg, value;
    const bool inlineValue = name.find('=') != std::string_view::npos;
    if (inlineValue) {
      value = name.substr(name.find('=') + 1);
      name = name.substr(0, name.find('='));
    }
    const NumberOption* number = nullptr;
    for (const NumberOption& o : kNumberOptions)
      if (o.name == name) number = &o;
    if (name != "--lib" && number == nullptr) return "Неизвестный параметр: " + arg;
    if (!inlineValue) {
      if (i + 1 >= args.size())
        return "Параметру " + std::string(name) + (number ? " нужно число" : " нужно имя файла");
      value = args[++i];
    }
    if (number == nullptr) {
      if (value.empty()) return "Параметру --lib нужно имя файла";
      options.library = PathOf(value);
      continue;
    }
    const std::optional<double> parsed = WholeNumber(value);
    if (!parsed) return "Параметру " + std::string(name) + " нужно число: " + std::string(value);
    options.settings.*(number->setting) = *parsed;
  }
  if (!haveProject && !options.help) return std::string("Не указан файл проекта");
  return options;
}

void Write(std::ostream& stream, std::string_view text) {
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

int Print(std::ostream& out, std::ostream& err, std::string_view text, int status) {
  Write(out, text);
  out.flush();
  if (!out) {
    Write(err, "quenmar-cli: не удалось вывести результат\n");
    return kCliFailed;
  }
  return status;
}

// A stopped run: its message, as the design run prints it.
std::string StopText(const CalcOutcome& outcome, bool json) {
  if (!json) {
    std::string out;
    for (const std::string& m : outcome.messages) out += m + "\n";
    return out;
  }
  std::string out = "{\"messages\": [";
  for (std::size_t i = 0; i < outcome.messages.size(); ++i)
    out += (i ? ", " : "") + JsonString(outcome.messages[i]);
  return out + "]}\n";
}

}  // namespace

int RunAnalyzeCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  auto parsed = ParseAnalyzeArguments(args);
  if (const std::string* reason = std::get_if<std::string>(&parsed)) {
    Write(err, "quenmar-cli analyze: " + *reason + "\n" + AnalyzeUsage());
    return kCliFailed;
  }
  const AnalyzeOptions& options = std::get<AnalyzeOptions>(parsed);
  if (options.help) {
    Write(out, AnalyzeUsage());
    return kCliDone;
  }
  // Settings first: a mistyped setting costs no run.
  if (Status<AnalysisReason> s = CheckSettings(options.settings); !s) {
    Write(err, "quenmar-cli analyze: " + Message(s.failure()) + "\n");
    return kCliFailed;
  }

  HeadlessRun run;
  if (HeadlessError e = RunProject(options.project, options.library, options.calc, run);
      !e.message.empty()) {
    Write(err, "quenmar-cli: " + e.message + "\n");
    return kCliFailed;
  }
  const CalcOutcome& outcome = run.outcome;
  if (!outcome.solution.ok()) return Print(out, err, StopText(outcome, options.json), kCliStopped);

  const auto analysis = Analyze(outcome.inputs, outcome.solution.result(), options.settings);
  if (!analysis) {
    Write(err, "quenmar-cli analyze: " + Message(analysis.failure()) + "\n");
    return kCliFailed;
  }
  if (options.json) return Print(out, err, FormatAnalysisJson(*analysis), kCliDone);
  const AnalyzedDesign design{run.record[Field::core], outcome.inputs.stack,
                              outcome.inputs.material ? outcome.inputs.material->name : ""};
  return Print(out, err, FormatAnalysisText(*analysis, design), kCliDone);
}

std::string AnalyzeUsage() {
  return "Использование: quenmar-cli analyze [--lib ФАЙЛ] [--auto] [--use-diameters] [--ambient T]\n"
         "                                   [--tolerance t] [--fill-limit f] [--json] ПРОЕКТ\n"
         "Команда analyze выполняет расчет проекта и затем расчет намотки и нагрева:\n"
         "размещение витков по слоям на внутренней окружности кольца, длину провода,\n"
         "потери в меди, перегрев намотанного сердечника и рабочие точки на краях допуска AL.\n"
         "  --ambient T       температура окружающей среды, °C (по умолчанию 40; от -60 до 200)\n"
         "  --tolerance t     допуск AL, доля (по умолчанию 0.08; от 0 до 1, не включая 1)\n"
         "  --fill-limit f    предел заполнения окна при ручной намотке (по умолчанию 0.40;\n"
         "                    больше 0 и не больше 1)\n"
         "Код возврата: 0 - расчет выполнен, 1 - расчет проекта прерван с сообщением,\n"
         "2 - файл не читается, неверные параметры или у сердечника нет размеров кольца.\n";
}

}  // namespace quenmar
