/*
 * Entry point of quenmar-cli, which routes by the first argument. "--version" alone prints the
 * version, "clamp" runs the clamper on named fields, and a name from kCommands hands the rest to
 * that command. Anything else is a design run on a project. The design run parses its arguments
 * and runs the project headless. It can then open the clamper on the resulting record, prints text
 * or JSON, and finally writes the report and project files if asked. Exit codes come from the
 * shared kCliDone, kCliStopped and kCliFailed values.
 */
#include "cli/cli.h"

#include <ostream>
#include <string_view>
#include <utility>

#include "cli/clamper_run.h"
#include "cli/command_output.h"
#include "cli/commands.h"
#include "cli/headless_run.h"
#include "cli/run_output.h"
#include "project/project_file.h"
#include "project/text_report.h"

namespace quenmar::cli {

namespace {

// The commands named by the first argument; anything else is a project.
struct Command {
  std::string_view name;
  // Receives only the arguments after the command's name, together with the output and error
  // streams.
  int (*run)(std::span<const std::string>, std::ostream&, std::ostream&);
  std::string (*usage)();
};
// CliUsage appends the commands' usages in this order. A name must equal the first argument
// exactly.
constexpr Command kCommands[] = {
    {"rank", &RunRankCommand, &RankUsage},
    {"analyze", &RunAnalyzeCommand, &AnalyzeUsage},
    {"waveforms", &RunWaveformsCommand, &WaveformsUsage},
    {"curves", &RunCurvesCommand, &CurvesUsage},
    {"ring", &RunRingCommand, &RingUsage},
    {"spice", &RunSpiceCommand, &SpiceUsage},
    {"simulate", &RunSimulateCommand, &SimulateUsage},
};

// The clamp input names are filled in from the field table each time the text is built.
std::string BaseUsage() {
  return "Использование: quenmar-cli [--lib ФАЙЛ] [--auto] [--use-diameters] [--report ФАЙЛ]\n"
         "                           [--save ФАЙЛ] [--names] [--clamper [--reverse]] [--json] ПРОЕКТ\n"
         "               quenmar-cli clamp [--reverse] [--json] ИМЯ=ЗНАЧЕНИЕ...\n"
         "Читает проект (*.sav), выбирает его сердечник в базе так же, как окно программы\n"
         "при запуске, выполняет один расчет и выводит все поля, подсказки и сообщения.\n"
         "  --lib ФАЙЛ        база сердечников (по умолчанию BaseRingCores.txt в текущей папке)\n"
         "  --auto            флажок «Авто» отмечен\n"
         "  --use-diameters   флажок «Использовать диаметры проводов» отмечен\n"
         "  --report ФАЙЛ     записать текстовый отчет о расчете\n"
         "  --save ФАЙЛ       записать проект после расчета\n"
         "  --names           вывести предлагаемые имена файлов проекта и отчета\n"
         "  --clamper         после расчета выполнить расчеты RCD клампера, как окно клампера\n"
         "                    при открытии (значения берутся из расчета трансформатора)\n"
         "  --reverse         обратный расчет клампера: амплитуда выброса по емкости\n"
         "  --json            вывести результат одним объектом JSON\n"
         "Команда clamp выполняет только расчеты RCD клампера над заданными полями:\n"
         "" + ClampInputNames() + "\n"
         "(L1unit - «мкГн» или «мГн», по умолчанию «мкГн»; остальные поля по умолчанию пусты).\n"
         "Код возврата: 0 - расчет выполнен, 1 - расчет прерван с сообщением,\n"
         "2 - файл не читается, сердечник не выбран, неверные параметры или ошибка записи.\n";
}

}  // namespace

std::string CliUsage() {
  std::string usage = BaseUsage();
  // The base usage comes first, then each command's usage in table order.
  for (const Command& c : kCommands) usage += c.usage();
  return usage;
}

ParsedArguments<CliOptions> ParseCliArguments(std::span<const std::string> args) {
  CliOptions options;
  // Only the design run's own options are listed here. ScanArguments adds the shared flags.
  const ArgumentOption own[] = {
      FlagOption("--names", options.names),
      FlagOption("--clamper", options.clamper),
      FlagOption("--reverse", options.reverse),
      FlagOption("--json", options.json),
      FileOption("--lib", options.library),
      FileOption("--report", options.report),
      FileOption("--save", options.save),
  };
  if (ArgumentStatus scanned = ScanArguments(args, own, options); !scanned) return scanned.failure();
  // This check runs after the scan, so an earlier wrong argument is reported before this one.
  if (options.reverse && !options.clamper) return common::Failure{ArgumentError::ReverseWithoutClamper};
  return options;
}

ParsedArguments<ClampCommandOptions> ParseClampArguments(std::span<const std::string> args) {
  ClampCommandOptions options;
  // The default is set before the loop, so an explicit L1unit=... replaces it.
  options.fields[clamper::ClampField::L1unit] = "мкГн";
  for (const std::string& arg : args) {
    // The clamp command scans its arguments by hand, without ScanArguments. There is no "--"
    // handling, and a lone "-" goes on to the name=value check.
    if (arg == "--reverse") { options.fields.mode = 1; continue; }
    if (arg == "--json") { options.json = true; continue; }
    if (arg == "-h" || arg == "--help") { options.help = true; continue; }
    // Any other argument starting with '-' is refused whole.
    if (arg.size() > 1 && arg[0] == '-') return common::Failure{ArgumentError::UnknownOption, 0, arg};

    const std::size_t eq = arg.find('=');
    // An argument needs an '=' that is not its first character, so "Uref" and "=5" are refused.
    // "Uref=" sets an empty text. A later argument for the same field overwrites an earlier one.
    if (eq == std::string::npos || eq == 0) return common::Failure{ArgumentError::NotNameAndValue, 0, arg};
    const std::string_view name = std::string_view(arg).substr(0, eq);
    const clamper::ClampFieldInfo* input = FindClampInput(name);
    if (input == nullptr) return common::Failure{ArgumentError::UnknownClampField, 0, std::string(name)};
    // The value starts after the first '=', so it may itself contain '='.
    options.fields[input->field] = arg.substr(eq + 1);
  }
  return options;
}

namespace {

// The design run and the clamp command speak as the program and refuse
// with its whole usage.
constexpr CommandVoice kProgramVoice{kProgramName, &CliUsage};

int RunClampCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  auto parsed = ParseClampArguments(args);
  if (const auto answered = AnswerArguments(parsed, kProgramVoice, out, err)) return *answered;
  ClampCommandOptions& options = parsed.value();
  // The run counts as stopped when either calculation left a message.
  const ClamperRun run = RunClamperAsOpened(std::move(options.fields));
  return Print(out, err, options.json ? FormatClamperJson(run) : FormatClamperText(run),
               run.messages.empty() ? kCliDone : kCliStopped);
}

}  // namespace

int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  // "--version" is only recognised as the sole argument. Otherwise it reaches ParseCliArguments
  // and is refused as an unknown option.
  if (args.size() == 1 && args.front() == "--version")
    return Print(out, err, std::string(kProgramName) + " " + QUENMAR_VERSION + "\n", kCliDone);
  // "clamp" and the command names are checked before project parsing. A first argument equal to
  // one of them is taken as that command, never as a project path.
  if (!args.empty() && args.front() == "clamp") return RunClampCommand(args.subspan(1), out, err);
  for (const Command& c : kCommands)
    if (!args.empty() && args.front() == c.name) return c.run(args.subspan(1), out, err);

  const auto parsed = ParseCliArguments(args);
  if (const auto answered = AnswerArguments(parsed, kProgramVoice, out, err)) return *answered;
  const CliOptions& options = *parsed;
  HeadlessRun run;
  if (!RunProjectTold(options, run, err)) return kCliFailed;

  // The clamper as its window opens on the design after the run. Nothing is
  // handed back: the design, its report and its saved file stay those of the run.
  ClamperRun clamper;
  // When the clamper is not asked for, the empty ClamperRun has no messages, so only the run's
  // abort can mark the result stopped.
  if (options.clamper) clamper = OpenClamper(run.record, options.reverse);
  const RunExtras extras{options.names, options.clamper ? &clamper : nullptr};
  const bool stopped = run.outcome.aborted || !clamper.messages.empty();
  int status = Print(out, err,
                     options.json ? FormatRunJson(run.record, run.outcome, extras)
                                  : FormatRunText(run.record, run.outcome, extras),
                     stopped ? kCliStopped : kCliDone);

  // The report and project files are written after printing, even when the run stopped. Each write
  // failure is told and sets kCliFailed, so both failures are reported when both writes fail.
  if (!options.report.empty()) {
    if (common::Status<common::FileError> s = project::WriteTextReport(options.report, run.record); !s)
      status = Tell(err, Message(s.failure()), kCliFailed);
  }
  if (!options.save.empty()) {
    if (common::Status<common::FileError> s = project::WriteProjectFile(options.save, run.record); !s)
      status = Tell(err, Message(s.failure()), kCliFailed);
  }
  return status;
}

}  // namespace quenmar::cli
