// quenmar-cli spice and simulate: the design run of a project, then its
// magnetic as a SPICE subcircuit (or the whole test bench), or the bench
// simulated by ngspice and compared with the calculation.
#include <chrono>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/command_output.h"
#include "cli/commands.h"
#include "cli/headless_run.h"
#include "cli/run_output.h"
#include "cli/simulation_output.h"
#include "spice/simulation.h"

namespace quenmar::cli {
namespace {

// Options of both spice and simulate. bench is set only by spice; program and timeLimit only by
// simulate. The defaults are ngspice found by name and 60 seconds.
struct SpiceOptions : ProjectArguments {
  spice::SpiceSettings settings;
  bool bench = false;
  std::filesystem::path program{"ngspice"};
  double timeLimit = 60;  // [s]
};

ParsedArguments<SpiceOptions> ParseSpiceArguments(std::span<const std::string> args, bool simulate) {
  SpiceOptions options;
  spice::SpiceSettings& s = options.settings;
  // Options shared by both commands. Each command then appends its own, so an option of the other
  // command is simply not in the table.
  std::vector<ArgumentOption> own = {
      FileOption("--lib", options.library),
      FlagOption("--ac", s.ac),
      WordOption("--point", kSupplyPointWords, s.point, ArgumentError::NotASupplyPoint),
      WordOption("--core", kCoreModelWords, s.core, ArgumentError::NotACoreModel),
      ValueOption("--leakage", OptionValue::Number, ArgumentError::NotAPercent,
                  [&s](std::string_view v) { return Keep(DecimalNumber(v), s.leakagePercent); }),
  };
  if (simulate) {
    own.push_back(FlagOption("--json", options.json));
    own.push_back(FileOption("--ngspice", options.program));
    own.push_back(ValueOption("--time-limit", OptionValue::Number, ArgumentError::NotATimeLimit,
                              [&options](std::string_view v) {
                                // The value must parse, be positive and be no more than
                                // kMaxTimeLimit_s. Because && stops early, Keep writes
                                // options.timeLimit only after every check passes; zero, a
                                // negative or unparsed text leave it unchanged and report
                                // NotATimeLimit.
                                const auto t = DecimalNumber(v);
                                return t && *t > 0 && *t <= kMaxTimeLimit_s && Keep(t, options.timeLimit);
                              }));
  } else {
    own.push_back(FlagOption("--bench", options.bench));
  }
  // The scanner's first failure is returned as it is, for AnswerArguments to tell.
  if (ArgumentStatus scanned = ScanArguments(args, own, options); !scanned) return scanned.failure();
  return options;
}

// A stopped run: its message, as the design run prints it.
std::string StopText(const present::CalcOutcome& outcome, bool json) {
  // JSON gives {"messages": ["a", "b"]} and text gives one message per line. With no messages
  // these are {"messages": []} and an empty string.
  std::string out = json ? "{\"messages\": [" : "";
  for (std::size_t i = 0; i < outcome.messages.size(); ++i)
    out += json ? (i ? ", " : "") + JsonString(outcome.messages[i]) : outcome.messages[i] + "\n";
  return json ? out + "]}\n" : out;
}

constexpr CommandVoice kSpiceVoice{"quenmar-cli spice", &SpiceUsage};
constexpr CommandVoice kSimulateVoice{"quenmar-cli simulate", &SimulateUsage};

// The run of the project and what the subcircuit's comments name.
struct ProjectDesign {
  HeadlessRun run;
  spice::DesignNames names;
};

// kCliDone when the design is there to work on; else the status, told.
int RunDesign(const SpiceOptions& options, const CommandVoice& voice, ProjectDesign& d, std::ostream& out,
              std::ostream& err) {
  // Settings are checked before the project is read, so a wrong --leakage fails without touching
  // any file. RunProjectTold writes its own error to err.
  if (common::Status<spice::SpiceReason> s = spice::CheckSettings(options.settings); !s)
    return Tell(err, spice::Message(s.failure()), kCliFailed, voice.who);
  if (!RunProjectTold(options, d.run, err)) return kCliFailed;
  const present::CalcOutcome& outcome = d.run.outcome;
  // A stopped calculation prints its messages on standard output with kCliStopped, before any
  // names are built. spice never registers --json, so there the stop is always text.
  if (!outcome.solution.ok()) return Print(out, err, StopText(outcome, options.json), kCliStopped);
  // Going through u8string keeps a non-ASCII project name as UTF-8 bytes, so "Дроссель.sav" names
  // the subcircuit "Дроссель". With no material, the material name is empty.
  const std::u8string stem = options.project.stem().u8string();
  d.names = {std::string(stem.begin(), stem.end()), d.run.record[record::Field::core],
             outcome.inputs.material ? std::string(outcome.inputs.material->name) : std::string()};
  return kCliDone;
}

}  // namespace

int RunSpiceCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  const auto parsed = ParseSpiceArguments(args, false);
  if (const auto answered = AnswerArguments(parsed, kSpiceVoice, out, err)) return *answered;
  const SpiceOptions& options = *parsed;
  ProjectDesign d;
  if (const int status = RunDesign(options, kSpiceVoice, d, out, err); status != kCliDone) return status;
  // The bench is built even when only the subcircuit is wanted, so any failure to build it ends
  // the command with kCliFailed either way.
  const auto bench =
      spice::MakeDesignBench({d.run.outcome.inputs, d.run.outcome.solution, d.names}, options.settings);
  if (!bench) return Tell(err, spice::Message(bench.failure()), kCliFailed, kSpiceVoice.who);
  // Without --bench only the magnetic's subcircuit is printed. With it, the whole bench is printed
  // with its answer state, kUserBenchPeriods and kRawFileName.
  if (!options.bench) return Print(out, err, spice::WriteSubcircuit(bench->magnetic), kCliDone);
  return Print(out, err, spice::WriteBench(*bench, spice::AnswerState(*bench), spice::kUserBenchPeriods, spice::kRawFileName),
               kCliDone);
}

int RunSimulateCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  const auto parsed = ParseSpiceArguments(args, true);
  if (const auto answered = AnswerArguments(parsed, kSimulateVoice, out, err)) return *answered;
  const SpiceOptions& options = *parsed;
  ProjectDesign d;
  if (const int status = RunDesign(options, kSimulateVoice, d, out, err); status != kCliDone) return status;
  spice::SimulationOptions sim;
  sim.runner.program = options.program;
  // Seconds become whole milliseconds, truncated: 2.5 gives 2500 ms.
  sim.runner.timeLimit = std::chrono::milliseconds(static_cast<long long>(options.timeLimit * 1000));
  const auto s = spice::SimulateDesign({d.run.outcome.inputs, d.run.outcome.solution, d.names}, options.settings, sim);
  if (!s) return Tell(err, spice::Message(s.failure()), kCliFailed, kSimulateVoice.who);
  // --json picks the JSON object; otherwise the comparison table is printed.
  return Print(out, err, options.json ? FormatSimulationJson(*s) : FormatSimulationText(*s), kCliDone);
}

std::string SpiceUsage() {
  return "Использование: quenmar-cli spice [--lib ФАЙЛ] [--auto] [--use-diameters] [--point min|nom|max]\n"
         "                                 [--core linear|rolloff] [--leakage ПРОЦЕНТ] [--ac] [--bench] ПРОЕКТ\n"
         "Команда spice выполняет расчет проекта и выводит дроссель как подсхему SPICE (.subckt)\n"
         "для ngspice и LTspice: идеальный трансформатор на управляемых источниках, ветвь\n"
         "намагничивания, индуктивность рассеяния и сопротивления обмоток.\n"
         "  --point P         точка питания испытательной схемы: min (по умолчанию), nom, max\n"
         "  --core M          ветвь намагничивания: rolloff (по умолчанию, спад проницаемости\n"
         "                    материала под подмагничиванием) или linear (L1 расчета)\n"
         "  --leakage ПРОЦЕНТ индуктивность рассеяния первичной обмотки, % от L1 (по умолчанию 0.5;\n"
         "                    от 0 до 50)\n"
         "  --ac              сопротивления обмоток с коэффициентом Доуэлла F_R (по умолчанию Rdc)\n"
         "  --bench           вывести всю испытательную схему для ngspice (ngspice -b ФАЙЛ)\n"
         "Код возврата: 0 - выведено, 1 - расчет проекта прерван с сообщением,\n"
         "2 - файл не читается, неверные параметры или сопротивление обмоток неизвестно.\n";
}

std::string SimulateUsage() {
  return "Использование: quenmar-cli simulate [--lib ФАЙЛ] [--auto] [--use-diameters] [--point min|nom|max]\n"
         "                                    [--core linear|rolloff] [--leakage ПРОЦЕНТ] [--ac] [--json]\n"
         "                                    [--ngspice ПРОГРАММА] [--time-limit СЕКУНДЫ] ПРОЕКТ\n"
         "Команда simulate моделирует испытательную схему обратноходового преобразователя в ngspice\n"
         "до установившегося режима и сравнивает токи и напряжения с расчетом.\n"
         "Параметры --point, --core, --leakage и --ac - как у команды spice.\n"
         "  --json            вывести результат одним объектом JSON\n"
         "  --ngspice ПРОГРАММА  симулятор (по умолчанию ngspice из PATH)\n"
         "  --time-limit СЕКУНДЫ предельное время моделирования (по умолчанию 60)\n"
         "Код возврата: 0 - моделирование выполнено, 1 - расчет проекта прерван с сообщением,\n"
         "2 - файл не читается, неверные параметры или ошибка симулятора.\n";
}

}  // namespace quenmar::cli
