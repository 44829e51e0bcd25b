#include "cli/cli.h"

#include <ostream>
#include <string_view>
#include <utility>

#include "cli/clamper_run.h"
#include "cli/commands.h"
#include "cli/headless_run.h"
#include "cli/run_output.h"
#include "project/project_file.h"
#include "project/text_report.h"

namespace quenmar {

namespace {

void Write(std::ostream& stream, std::string_view text) {
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The commands named by the first argument; anything else is a project.
struct Command {
  std::string_view name;
  int (*run)(std::span<const std::string>, std::ostream&, std::ostream&);
  std::string (*usage)();
};
constexpr Command kCommands[] = {
    {"rank", &RunRankCommand, &RankUsage},
    {"analyze", &RunAnalyzeCommand, &AnalyzeUsage},
    {"waveforms", &RunWaveformsCommand, &WaveformsUsage},
    {"curves", &RunCurvesCommand, &CurvesUsage},
};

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
  for (const Command& c : kCommands) usage += c.usage();
  return usage;
}

std::variant<CliOptions, std::string> ParseCliArguments(std::span<const std::string> args) {
  CliOptions options;
  bool haveProject = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") { optionsEnded = true; continue; }
      if (arg == "--auto") { options.calc.autoReflectedVoltage = true; continue; }
      if (arg == "--use-diameters") { options.calc.useWireDiameters = true; continue; }
      if (arg == "--names") { options.names = true; continue; }
      if (arg == "--clamper") { options.clamper = true; continue; }
      if (arg == "--reverse") { options.reverse = true; continue; }
      if (arg == "--json") { options.json = true; continue; }
      if (arg == "-h" || arg == "--help") { options.help = true; continue; }

      std::filesystem::path* target = nullptr;
      std::string_view name = arg;
      std::string_view value;
      bool inlineValue = false;
      if (auto eq = name.find('='); eq != std::string_view::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
        inlineValue = true;
      }
      if (name == "--lib") target = &options.library;
      else if (name == "--report") target = &options.report;
      else if (name == "--save") target = &options.save;
      if (target == nullptr) return "Неизвестный параметр: " + arg;
      if (!inlineValue) {
        if (i + 1 >= args.size()) return "Параметру " + std::string(name) + " нужно имя файла";
        value = args[++i];
      }
      if (value.empty()) return "Параметру " + std::string(name) + " нужно имя файла";
      *target = std::filesystem::path(std::u8string(value.begin(), value.end()));
      continue;
    }
    if (haveProject) return "Указано больше одного файла проекта: " + arg;
    options.project = std::filesystem::path(std::u8string(arg.begin(), arg.end()));
    haveProject = true;
  }
  if (!haveProject && !options.help) return std::string("Не указан файл проекта");
  if (options.reverse && !options.clamper)
    return std::string("Параметр --reverse действует только вместе с --clamper");
  return options;
}

std::variant<ClampCommandOptions, std::string> ParseClampArguments(std::span<const std::string> args) {
  ClampCommandOptions options;
  options.fields[ClampField::L1unit] = "мкГн";
  for (const std::string& arg : args) {
    if (arg == "--reverse") { options.fields.mode = 1; continue; }
    if (arg == "--json") { options.json = true; continue; }
    if (arg == "-h" || arg == "--help") { options.help = true; continue; }
    if (arg.size() > 1 && arg[0] == '-') return "Неизвестный параметр: " + arg;

    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) return "Ожидается ИМЯ=ЗНАЧЕНИЕ: " + arg;
    const std::string_view name = std::string_view(arg).substr(0, eq);
    const ClampFieldInfo* input = FindClampInput(name);
    if (input == nullptr)
      return "Неизвестное поле клампера: " + std::string(name) + " (задаются " + ClampInputNames() + ")";
    options.fields[input->field] = arg.substr(eq + 1);
  }
  return options;
}

namespace {

// Output flushed and checked: a failed write turns status into kCliFailed.
int Print(std::ostream& out, std::ostream& err, std::string_view text, int status) {
  Write(out, text);
  out.flush();
  if (!out) {
    Write(err, "quenmar-cli: не удалось вывести результат\n");
    return kCliFailed;
  }
  return status;
}

int RunClampCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  auto parsed = ParseClampArguments(args);
  if (const std::string* reason = std::get_if<std::string>(&parsed)) {
    Write(err, "quenmar-cli: " + *reason + "\n" + CliUsage());
    return kCliFailed;
  }
  ClampCommandOptions& options = std::get<ClampCommandOptions>(parsed);
  if (options.help) {
    Write(out, CliUsage());
    return kCliDone;
  }
  const ClamperRun run = RunClamperAsOpened(std::move(options.fields));
  return Print(out, err, options.json ? FormatClamperJson(run) : FormatClamperText(run),
               run.messages.empty() ? kCliDone : kCliStopped);
}

}  // namespace

int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (!args.empty() && args.front() == "clamp") return RunClampCommand(args.subspan(1), out, err);
  for (const Command& c : kCommands)
    if (!args.empty() && args.front() == c.name) return c.run(args.subspan(1), out, err);

  auto parsed = ParseCliArguments(args);
  if (const std::string* reason = std::get_if<std::string>(&parsed)) {
    Write(err, "quenmar-cli: " + *reason + "\n" + CliUsage());
    return kCliFailed;
  }
  const CliOptions& options = std::get<CliOptions>(parsed);
  if (options.help) {
    Write(out, CliUsage());
    return kCliDone;
  }

  HeadlessRun run;
  if (HeadlessError e = RunProject(options.project, options.library, options.calc, run);
      !e.message.empty()) {
    Write(err, "quenmar-cli: " + e.message + "\n");
    return kCliFailed;
  }

  // The clamper as its window opens on the design after the run. Nothing is
  // handed back: the design, its report and its saved file stay those of the run.
  ClamperRun clamper;
  if (options.clamper) clamper = OpenClamper(run.record, options.reverse);
  const RunExtras extras{options.names, options.clamper ? &clamper : nullptr};
  const bool stopped = run.outcome.aborted || !clamper.messages.empty();
  int status = Print(out, err,
                     options.json ? FormatRunJson(run.record, run.outcome, extras)
                                  : FormatRunText(run.record, run.outcome, extras),
                     stopped ? kCliStopped : kCliDone);

  if (!options.report.empty()) {
    if (Status<FileError> s = WriteTextReport(options.report, run.record); !s) {
      Write(err, "quenmar-cli: " + Message(s.failure()) + "\n");
      status = kCliFailed;
    }
  }
  if (!options.save.empty()) {
    if (Status<FileError> s = WriteProjectFile(options.save, run.record); !s) {
      Write(err, "quenmar-cli: " + Message(s.failure()) + "\n");
      status = kCliFailed;
    }
  }
  return status;
}

}  // namespace quenmar
