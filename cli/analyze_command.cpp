// quenmar-cli analyze: the design run of a project, then the winding
// analysis of its result.
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "cli/analysis_output.h"
#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/command_output.h"
#include "cli/commands.h"
#include "cli/headless_run.h"
#include "cli/run_output.h"

namespace quenmar::cli {
namespace {

struct AnalyzeOptions : ProjectArguments {
  analysis::AnalysisSettings settings;
};

ParsedArguments<AnalyzeOptions> ParseAnalyzeArguments(std::span<const std::string> args) {
  AnalyzeOptions options;
  std::vector<ArgumentOption> own = {
      FlagOption("--json", options.json),
      FileOption("--lib", options.library),
  };
  for (ArgumentOption& o : AnalysisSettingOptions(options.settings, true)) own.push_back(std::move(o));
  if (ArgumentStatus scanned = ScanArguments(args, own, options); !scanned) return scanned.failure();
  return options;
}

// A stopped run: its message, as the design run prints it.
std::string StopText(const present::CalcOutcome& outcome, bool json) {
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

// Analyze names itself and shows its own usage.
constexpr CommandVoice kAnalyzeVoice{"quenmar-cli analyze", &AnalyzeUsage};

}  // namespace

int RunAnalyzeCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  const auto parsed = ParseAnalyzeArguments(args);
  if (const auto answered = AnswerArguments(parsed, kAnalyzeVoice, out, err)) return *answered;
  const AnalyzeOptions& options = *parsed;
  // Settings first: a mistyped setting costs no run.
  if (common::Status<analysis::AnalysisReason> s = analysis::CheckSettings(options.settings); !s)
    return Tell(err, Message(s.failure()), kCliFailed, kAnalyzeVoice.who);

  HeadlessRun run;
  if (!RunProjectTold(options, run, err)) return kCliFailed;
  const present::CalcOutcome& outcome = run.outcome;
  if (!outcome.solution.ok()) return Print(out, err, StopText(outcome, options.json), kCliStopped);

  const auto analysis = analysis::Analyze(outcome.inputs, outcome.solution.result(), options.settings);
  if (!analysis) return Tell(err, Message(analysis.failure()), kCliFailed, kAnalyzeVoice.who);
  if (options.json) return Print(out, err, FormatAnalysisJson(*analysis), kCliDone);
  const AnalyzedDesign design{run.record[record::Field::core], outcome.inputs.stack,
                              outcome.inputs.material ? outcome.inputs.material->name : ""};
  return Print(out, err, FormatAnalysisText(*analysis, design), kCliDone);
}

std::string AnalyzeUsage() {
  return "Использование: quenmar-cli analyze [--lib ФАЙЛ] [--auto] [--use-diameters] [--ambient T]\n"
         "                                   [--tolerance t] [--fill-limit f] [--loss-budget P]\n"
         "                                   [--json] ПРОЕКТ\n"
         "Команда analyze выполняет расчет проекта и затем расчет намотки и нагрева:\n"
         "размещение витков по слоям на внутренней окружности кольца, длину провода,\n"
         "потери в меди, перегрев намотанного сердечника и рабочие точки на краях допуска AL.\n"
         "  --ambient T       температура окружающей среды, °C (по умолчанию 40; от -60 до 200)\n"
         "  --tolerance t     допуск AL, доля (по умолчанию 0.08; от 0 до 1, не включая 1)\n"
         "  --fill-limit f    предел заполнения отверстия изолированным проводом\n"
         "                    (по умолчанию 0.40; больше 0 и не больше 1)\n"
         "  --loss-budget P   бюджет потерь в магнитном элементе, % выходной мощности\n"
         "                    (по умолчанию 5; от 0.1 до 50)\n"
         "Код возврата: 0 - расчет выполнен, 1 - расчет проекта прерван с сообщением,\n"
         "2 - файл не читается, неверные параметры или у сердечника нет размеров кольца.\n";
}

}  // namespace quenmar::cli
