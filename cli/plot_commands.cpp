// quenmar-cli waveforms and curves: the design run of a project, then the
// data the plots window draws, as CSV.
#include <charconv>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>
#include <variant>

#include "calc/stop_messages.h"
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/headless_run.h"
#include "cli/plot_csv.h"
#include "curves/curve_messages.h"
#include "curves/material_curves.h"
#include "curves/waveforms.h"

namespace quenmar {
namespace {

constexpr std::size_t kDefaultSamples = 1000;
constexpr std::size_t kMaxSamples = 1'000'000;

// The values of an option by the word that names them.
template <class T>
struct Named {
  std::string_view key;
  T value;
};

constexpr Named<SupplyPoint> kSupplyPoints[] = {
    {"min", SupplyPoint::Min}, {"nom", SupplyPoint::Nom}, {"max", SupplyPoint::Max}};

enum class CurveChoice { Both, RollOff, Loss };
constexpr Named<CurveChoice> kCurves[] = {{"rolloff", CurveChoice::RollOff},
                                          {"loss", CurveChoice::Loss}};

enum class PlotCommand { Waveforms, Curves };

struct PlotOptions {
  std::filesystem::path project;
  std::filesystem::path library{kLibraryFileName};
  CalcOptions calc;
  SupplyPoint point = SupplyPoint::Min;
  std::size_t samples = kDefaultSamples;
  CurveChoice curve = CurveChoice::Both;
  bool help = false;
};

std::filesystem::path Utf8Path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

template <class T, std::size_t N>
bool Lookup(const Named<T> (&table)[N], std::string_view key, T& value) {
  for (const Named<T>& entry : table) {
    if (entry.key == key) {
      value = entry.value;
      return true;
    }
  }
  return false;
}

std::optional<std::size_t> ParseSamples(std::string_view text) {
  std::size_t n = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  if (n < 2 || n > kMaxSamples) return std::nullopt;
  return n;
}

// One option with its value (given as "--name value" or "--name=value").
std::optional<std::string> TakeValue(PlotCommand command, std::string_view name,
                                     std::string_view value, PlotOptions& options) {
  if (name == "--lib") {
    if (value.empty()) return "Параметру --lib нужно имя файла";
    options.library = Utf8Path(value);
    return std::nullopt;
  }
  if (command == PlotCommand::Waveforms && name == "--point") {
    if (!Lookup(kSupplyPoints, value, options.point))
      return "Параметр --point принимает значения min, nom или max: " + std::string(value);
    return std::nullopt;
  }
  if (command == PlotCommand::Waveforms && name == "--samples") {
    const auto n = ParseSamples(value);
    if (!n)
      return "Число отсчетов --samples должно быть целым числом от 2 до " +
             std::to_string(kMaxSamples) + ": " + std::string(value);
    options.samples = *n;
    return std::nullopt;
  }
  if (command == PlotCommand::Curves && name == "--curve") {
    if (!Lookup(kCurves, value, options.curve))
      return "Параметр --curve принимает значения rolloff или loss: " + std::string(value);
    return std::nullopt;
  }
  return "Неизвестный параметр: " + std::string(name);
}

// The options without a value, as for the design run.
bool TakeFlag(std::string_view arg, PlotOptions& options) {
  if (arg == "--auto")
    options.calc.autoReflectedVoltage = true;
  else if (arg == "--use-diameters")
    options.calc.useWireDiameters = true;
  else if (arg == "-h" || arg == "--help")
    options.help = true;
  else
    return false;
  return true;
}

bool TakesValue(PlotCommand command, std::string_view name) {
  if (name == "--lib") return true;
  if (command == PlotCommand::Waveforms) return name == "--point" || name == "--samples";
  return name == "--curve";
}

std::variant<PlotOptions, std::string> ParsePlotArguments(PlotCommand command,
                                                          std::span<const std::string> args) {
  PlotOptions options;
  bool haveProject = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        optionsEnded = true;
        continue;
      }
      if (TakeFlag(arg, options)) continue;
      std::string_view name = arg;
      std::string_view value;
      const auto eq = name.find('=');
      if (eq != std::string_view::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
      } else if (TakesValue(command, name)) {
        if (i + 1 >= args.size()) return "Параметру " + std::string(name) + " нужно значение";
        value = args[++i];
      }
      if (auto reason = TakeValue(command, name, value, options)) return *reason;
      continue;
    }
    if (haveProject) return "Указано больше одного файла проекта: " + arg;
    options.project = Utf8Path(arg);
    haveProject = true;
  }
  if (!haveProject && !options.help) return std::string("Не указан файл проекта");
  return options;
}

int Print(std::ostream& out, std::ostream& err, const std::string& text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  if (!out) {
    err << "quenmar-cli: не удалось вывести результат\n";
    return kCliFailed;
  }
  return kCliDone;
}

// The design run of the project; on success the solved result, else the
// exit status with its reason already written to err.
struct SolvedRun {
  HeadlessRun run;
  int status = kCliDone;
  const DesignResult& result() const { return run.outcome.solution.result(); }
  const DesignInputs& inputs() const { return run.outcome.inputs; }
};

void RunDesign(const PlotOptions& options, std::ostream& err, SolvedRun& solved) {
  if (HeadlessError e = RunProject(options.project, options.library, options.calc, solved.run);
      !e.message.empty()) {
    err << "quenmar-cli: " << e.message << '\n';
    solved.status = kCliFailed;
    return;
  }
  const CalcOutcome& outcome = solved.run.outcome;
  if (!outcome.solution.ok()) {
    // The stop's own message, as the window's box shows it.
    err << "quenmar-cli: "
        << (outcome.messages.empty() ? Message(outcome.solution.stop().failure)
                                     : outcome.messages.front())
        << '\n';
    solved.status = kCliStopped;
  }
}

int PrintWaveforms(const PlotOptions& options, const SolvedRun& solved, std::ostream& out,
                   std::ostream& err) {
  const auto w = MakeWaveforms(solved.inputs(), solved.result(), options.point);
  if (!w) {
    err << "quenmar-cli: " << Message(w.failure()) << '\n';
    return kCliStopped;
  }
  return Print(out, err, FormatWaveformsCsv(*w, SampleWaveforms(*w, options.samples)));
}

int PrintCurves(const PlotOptions& options, const SolvedRun& solved, std::ostream& out,
                std::ostream& err) {
  const auto curves = MakeDesignCurves(solved.inputs(), solved.result());
  if (!curves) {  // a solved design has its material: not expected
    err << "quenmar-cli: " << StopMessage(StopReason::NoMaterial) << '\n';
    return kCliStopped;
  }
  std::string text;
  if (options.curve != CurveChoice::Loss) text += FormatRollOffCsv(curves->rollOff);
  if (options.curve == CurveChoice::Both) text += '\n';
  if (options.curve != CurveChoice::RollOff) text += FormatLossCsv(curves->loss);
  return Print(out, err, text);
}

// Parses, runs the design and prints what the command prints.
int RunPlotCommand(PlotCommand command, std::span<const std::string> args, std::ostream& out,
                   std::ostream& err) {
  auto parsed = ParsePlotArguments(command, args);
  if (const std::string* reason = std::get_if<std::string>(&parsed)) {
    err << "quenmar-cli: " << *reason << '\n' << CliUsage();
    return kCliFailed;
  }
  const PlotOptions& options = std::get<PlotOptions>(parsed);
  if (options.help) return Print(out, err, CliUsage());
  SolvedRun solved;
  RunDesign(options, err, solved);
  if (solved.status != kCliDone) return solved.status;
  return command == PlotCommand::Waveforms ? PrintWaveforms(options, solved, out, err)
                                           : PrintCurves(options, solved, out, err);
}

}  // namespace

int RunWaveformsCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  return RunPlotCommand(PlotCommand::Waveforms, args, out, err);
}

std::string WaveformsUsage() {
  return "               quenmar-cli waveforms [--lib ФАЙЛ] [--auto] [--use-diameters]\n"
         "                           [--point min|nom|max] [--samples N] ПРОЕКТ\n"
         "Команда waveforms выполняет расчет проекта и выводит в формате CSV токи обмоток\n"
         "и индукцию за один период (t_us,i1_A,i21_A,...,B_T): N равноотстоящих отсчетов\n"
         "(--samples, по умолчанию 1000, от 2 до 1000000) при минимальном (min, по умолчанию),\n"
         "номинальном (nom) или максимальном (max) напряжении питания (--point).\n";
}

int RunCurvesCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  return RunPlotCommand(PlotCommand::Curves, args, out, err);
}

std::string CurvesUsage() {
  return "               quenmar-cli curves [--lib ФАЙЛ] [--auto] [--use-diameters]\n"
         "                           [--curve rolloff|loss] ПРОЕКТ\n"
         "Команда curves выполняет расчет проекта и выводит в формате CSV кривую спада\n"
         "проницаемости материала (H_A_per_m,mu_ratio,kind) и, после пустой строки, кривую\n"
         "удельных потерь в сердечнике на частоте преобразования (B_T,Pv_mW_per_cm3,kind);\n"
         "--curve выводит только одну из них. Столбец kind: curve - точка кривой, catalogue -\n"
         "точка каталога, end - конец кривой материала, operating - рабочая точка расчета.\n";
}

}  // namespace quenmar
