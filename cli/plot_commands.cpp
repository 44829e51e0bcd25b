// quenmar-cli waveforms and curves: the design run of a project, then the
// data the plots window draws, as CSV.
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "present/stop_messages.h"
#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/command_output.h"
#include "cli/commands.h"
#include "cli/headless_run.h"
#include "cli/plot_csv.h"
#include "curves/curve_messages.h"
#include "curves/material_curves.h"
#include "curves/waveforms.h"

namespace quenmar::cli {
namespace {

// Decides both which options ParsePlotArguments accepts and which printer RunPlotCommand calls.
enum class PlotCommand { Waveforms, Curves };

struct PlotOptions : ProjectArguments {
  // Defaults: the minimum supply point, kDefaultSamples samples, no corner times, and both curves.
  calc::SupplyPoint point = calc::SupplyPoint::Min;
  std::size_t samples = kDefaultSamples;
  bool corners = false;  // the exact corner times merged into the samples
  CurveChoice curve = CurveChoice::Both;
};

// The shared words and the command's own; no --json, as the output is CSV.
ParsedArguments<PlotOptions> ParsePlotArguments(PlotCommand command, std::span<const std::string> args) {
  // The --samples lambda captures options by reference and writes into it while ScanArguments
  // runs, so options is returned only after the scan.
  PlotOptions options;
  // --lib is accepted by both commands; --point, --samples and --corners are added only for
  // waveforms, and --curve only for curves.
  std::vector<ArgumentOption> own = {FileOption("--lib", options.library)};
  if (command == PlotCommand::Waveforms) {
    own.push_back(WordOption("--point", kSupplyPointWords, options.point, ArgumentError::NotAPlotPoint));
    own.push_back(ValueOption("--samples", OptionValue::Number, ArgumentError::NotASampleCount,
                              [&options](std::string_view value) {
                                // WholeNumber keeps the count within 2 and kMaxSamples, the range
                                // that the NotASampleCount refusal names.
                                return Keep(WholeNumber(value, 2, kMaxSamples), options.samples);
                              }));
    own.push_back(FlagOption("--corners", options.corners));
  } else {
    own.push_back(WordOption("--curve", kCurveWords, options.curve, ArgumentError::NotACurve));
  }
  if (ArgumentStatus scanned = ScanArguments(args, own, options, UnknownAs::Name); !scanned)
    return scanned.failure();
  return options;
}

// The plot commands speak as the program and check even the help they print.
constexpr CommandVoice kPlotVoice{kProgramName, &CliUsage, true};

// The design run of the project; on success the solved result, else the
// exit status with its reason already written to err.
struct SolvedRun {
  HeadlessRun run;
  int status = kCliDone;
  // result() and inputs() are read only after RunDesign has left status at kCliDone, which means
  // the solution is ok.
  const calc::DesignResult& result() const { return run.outcome.solution.result(); }
  const calc::DesignInputs& inputs() const { return run.outcome.inputs; }
};

void RunDesign(const PlotOptions& options, std::ostream& err, SolvedRun& solved) {
  // RunProjectTold has already written the file or selection failure on err, so only the status is
  // set here.
  if (!RunProjectTold(options, solved.run, err)) {
    solved.status = kCliFailed;
    return;
  }
  const present::CalcOutcome& outcome = solved.run.outcome;
  // The project ran but the solver stopped. The outcome's first message is preferred; without one,
  // present::Message words the stop's failure, and the status becomes kCliStopped.
  if (!outcome.solution.ok()) {
    // The stop's own message, as the window's box shows it.
    solved.status = Tell(err,
                         outcome.messages.empty() ? present::Message(outcome.solution.stop().failure)
                                                  : outcome.messages.front(),
                         kCliStopped);
  }
}

int PrintWaveforms(const PlotOptions& options, const SolvedRun& solved, std::ostream& out,
                   std::ostream& err) {
  // MakeWaveforms can still fail on a solved design. Its failure ends the command with kCliStopped
  // and nothing is written on out.
  const auto w = curves::MakeWaveforms(solved.inputs(), solved.result(), options.point);
  if (!w) return Tell(err, Message(w.failure()), kCliStopped);
  // With --corners, the exact break times are added to the evenly spaced samples, so there can be
  // more rows than --samples asked for. In both cases the columns follow w.
  return Print(out, err, FormatWaveformsCsv(*w, options.corners ? curves::SampleWaveformsWithCorners(*w, options.samples)
                                                           : curves::SampleWaveforms(*w, options.samples)), kCliDone);
}

int PrintCurves(const PlotOptions& options, const SolvedRun& solved, std::ostream& out,
                std::ostream& err) {
  const auto curves = curves::MakeDesignCurves(solved.inputs(), solved.result());
  if (!curves)  // a solved design has its material: not expected
    return Tell(err, present::StopMessage(calc::StopReason::NoMaterial), kCliStopped);
  // With both curves, the output is roll-off, a blank line (the roll-off text already ends in a
  // newline), then loss. --curve loss drops the first curve and the blank line; --curve rolloff
  // drops the second.
  std::string text;
  if (options.curve != CurveChoice::Loss) text += FormatRollOffCsv(curves->rollOff);
  if (options.curve == CurveChoice::Both) text += '\n';
  if (options.curve != CurveChoice::RollOff) text += FormatLossCsv(curves->loss);
  return Print(out, err, text, kCliDone);
}

// Parses, runs the design and prints what the command prints.
int RunPlotCommand(PlotCommand command, std::span<const std::string> args, std::ostream& out,
                   std::ostream& err) {
  const auto parsed = ParsePlotArguments(command, args);
  // A refusal or --help ends the command here with the voice's status, so parsed is dereferenced
  // only after this check.
  if (const auto answered = AnswerArguments(parsed, kPlotVoice, out, err)) return *answered;
  const PlotOptions& options = *parsed;
  SolvedRun solved;
  RunDesign(options, err, solved);
  // A stopped or failed design run returns its status, and nothing is printed on out.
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
         "                           [--point min|nom|max] [--samples N] [--corners] ПРОЕКТ\n"
         "Команда waveforms выполняет расчет проекта и выводит в формате CSV токи обмоток\n"
         "и индукцию за один период (t_us,i1_A,i21_A,...,B_T): N равноотстоящих отсчетов\n"
         "(--samples, по умолчанию 1000, от 2 до 1000000) при минимальном (min, по умолчанию),\n"
         "номинальном (nom) или максимальном (max) напряжении питания (--point). С --corners\n"
         "к отсчетам добавляются точные моменты изломов (в момент скачка две строки: значения\n"
         "до и после него), так что наибольшее значение в столбце равно пику расчета.\n";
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

}  // namespace quenmar::cli
