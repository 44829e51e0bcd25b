#include "cli/cli.h"

#include <ostream>
#include <string_view>

#include "cli/headless_run.h"
#include "cli/run_output.h"
#include "project/project_file.h"
#include "project/text_report.h"

namespace quenmar {

namespace {

void Write(std::ostream& stream, std::string_view text) {
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

std::string CliUsage() {
  return "Использование: quenmar-cli [--lib ФАЙЛ] [--auto] [--use-diameters] [--report ФАЙЛ]\n"
         "                           [--save ФАЙЛ] [--json] ПРОЕКТ\n"
         "Читает проект (*.sav), выбирает его сердечник в базе так же, как окно программы\n"
         "при запуске, выполняет один расчет и выводит все поля, подсказки и сообщения.\n"
         "  --lib ФАЙЛ        база сердечников (по умолчанию BaseRingCores.txt в текущей папке)\n"
         "  --auto            флажок «Авто» отмечен\n"
         "  --use-diameters   флажок «Использовать диаметры проводов» отмечен\n"
         "  --report ФАЙЛ     записать текстовый отчет о расчете\n"
         "  --save ФАЙЛ       записать проект после расчета\n"
         "  --json            вывести результат одним объектом JSON\n"
         "Код возврата: 0 - расчет выполнен, 1 - расчет прерван с сообщением,\n"
         "2 - файл не читается, сердечник не выбран, неверные параметры или ошибка записи.\n";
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
  return options;
}

int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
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

  Write(out, options.json ? FormatRunJson(run.record, run.outcome)
                          : FormatRunText(run.record, run.outcome));
  out.flush();
  int status = run.outcome.aborted ? kCliStopped : kCliDone;
  if (!out) {
    Write(err, "quenmar-cli: не удалось вывести результат\n");
    status = kCliFailed;
  }

  if (!options.report.empty()) {
    if (WriteStatus s = WriteTextReport(options.report, run.record); !s) {
      Write(err, "quenmar-cli: " + s.error + "\n");
      status = kCliFailed;
    }
  }
  if (!options.save.empty()) {
    if (WriteStatus s = WriteProjectFile(options.save, run.record); !s) {
      Write(err, "quenmar-cli: " + s.error + "\n");
      status = kCliFailed;
    }
  }
  return status;
}

}  // namespace quenmar
