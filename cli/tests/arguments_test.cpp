// The arguments of the quenmar-cli commands that run a project (the design
// run, rank, analyze, waveforms, curves): which lists each command accepts and
// the exact words, usage and exit status a wrong one gets, all five side by
// side, so that a change to one scanner shows in every command it serves.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/tests/cli_test_support.h"

namespace quenmar::cli {
namespace {

using test::CliResult;

const std::string kExample = (std::filesystem::path(QUENMAR_DATA_DIR) / "Example.sav").string();
const std::string kLibrary = (std::filesystem::path(QUENMAR_DATA_DIR) / "BaseRingCores.txt").string();
// Neither exists in the test's folder: a list that is accepted goes on to
// read them and names the one it took.
const std::string kAbsent = "absent.sav";
const std::string kOther = "other.sav";

// How a command speaks: the word that calls it, what stands before a refused
// argument's reason, the usage after it and what stands before the message
// of a file that cannot be read.
struct Command {
  const char* word;  // nullptr: the design run, called by the project alone
  std::string refusal;
  std::string (*usage)();
  std::string fileTold;
};
const Command kDesignRun{nullptr, "quenmar-cli: ", &CliUsage, "quenmar-cli: "};
const Command kRank{"rank", "quenmar-cli rank: ", &CliUsage, "quenmar-cli rank: "};
const Command kAnalyze{"analyze", "quenmar-cli analyze: ", &AnalyzeUsage, "quenmar-cli: "};
const Command kWaveforms{"waveforms", "quenmar-cli: ", &CliUsage, "quenmar-cli: "};
const Command kCurves{"curves", "quenmar-cli: ", &CliUsage, "quenmar-cli: "};
const Command* const kAll[] = {&kDesignRun, &kRank, &kAnalyze, &kWaveforms, &kCurves};

const char* NameOf(const Command& command) { return command.word ? command.word : "(design run)"; }

CliResult Call(const Command& command, const std::vector<std::string>& args) {
  return command.word ? test::RunCommand(command.word, args) : test::RunWith(args);
}

// The same call with a standard output that takes nothing.
CliResult CallIntoFailedOutput(const Command& command, std::vector<std::string> args) {
  if (command.word) args.insert(args.begin(), command.word);
  std::ostringstream out, err;
  out.setstate(std::ios::badbit);
  const int status = RunCli(args, out, err);
  return {status, out.str(), err.str()};
}

// The status and both streams whole.
void ExpectSame(const CliResult& got, const CliResult& expected) {
  EXPECT_EQ(got.status, expected.status);
  EXPECT_EQ(got.out, expected.out);
  EXPECT_EQ(got.err, expected.err);
}

std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += "[" + a + "]";
  return text;
}

// A refused list: the reason and the usage on standard error, nothing printed.
CliResult Refused(const Command& command, const std::string& reason) {
  return {kCliFailed, "", command.refusal + reason + "\n" + command.usage()};
}

// An accepted list goes on to read the files it names.
CliResult ProjectUnread(const Command& command, const std::string& project) {
  return {kCliFailed, "", command.fileTold + "Не удалось прочитать файл проекта «" + project + "»: файл не найден.\n"};
}
CliResult LibraryUnread(const Command& command, const std::string& library) {
  return {kCliFailed, "",
          command.fileTold + "Не удалось прочитать файл базы данных сердечников «" + library + "»: файл не найден.\n"};
}

struct Case {
  const Command& command;
  std::vector<std::string> args;
  CliResult expected;
};

void ExpectAnswers(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.command)) + " " + Joined(c.args));
    ExpectSame(Call(c.command, c.args), c.expected);
  }
}

// What every command reads alike: one project, "--" before a project that
// looks like an option, the flags, the library in both forms.
TEST(CliArguments, EveryCommandReadsTheSharedWordsAlike) {
  std::vector<Case> cases;
  for (const Command* c : kAll) {
    const Command& k = *c;
    const std::vector<Case> each = {
        {k, {}, Refused(k, "Не указан файл проекта")},
        {k, {"--auto", "--use-diameters"}, Refused(k, "Не указан файл проекта")},
        {k, {kAbsent, kOther}, Refused(k, "Указано больше одного файла проекта: " + kOther)},
        {k, {"--help", kAbsent, kOther}, Refused(k, "Указано больше одного файла проекта: " + kOther)},
        {k, {"--", "--auto", "--lib"}, Refused(k, "Указано больше одного файла проекта: --lib")},
        {k, {"--fast", kAbsent}, Refused(k, "Неизвестный параметр: --fast")},
        {k, {"-x", kAbsent}, Refused(k, "Неизвестный параметр: -x")},
        {k, {"--help", "--fast"}, Refused(k, "Неизвестный параметр: --fast")},
        {k, {"--lib", "", kAbsent}, Refused(k, "Параметру --lib нужно имя файла")},
        {k, {"--lib=", kAbsent}, Refused(k, "Параметру --lib нужно имя файла")},
        // Accepted: the run reads the project and names it.
        {k, {kAbsent}, ProjectUnread(k, kAbsent)},
        {k, {"--auto", "--use-diameters", "--lib", kLibrary, kAbsent}, ProjectUnread(k, kAbsent)},
        {k, {"-", "--auto"}, ProjectUnread(k, "-")},
        {k, {"--auto", "--", "--help"}, ProjectUnread(k, "--help")},
        {k, {"--", "-h"}, ProjectUnread(k, "-h")},
        // The value after --lib is the library even when it looks like an option.
        {k, {"--lib", "--auto", kExample}, LibraryUnread(k, "--auto")},
        {k, {kExample, "--lib=--x=y"}, LibraryUnread(k, "--x=y")},
        {k, {"--help"}, {kCliDone, k.usage(), ""}},
        {k, {"-h", "--auto"}, {kCliDone, k.usage(), ""}},
    };
    for (const Case& e : each) cases.push_back(e);
  }
  ExpectAnswers(cases);
}

// Where the commands differ: a flag given a value, an option of another
// command and a library option without its value.
TEST(CliArguments, EachCommandRefusesInItsOwnWords) {
  ExpectAnswers({
      // The design run names the whole argument.
      {kDesignRun, {"--fast=1", kAbsent}, Refused(kDesignRun, "Неизвестный параметр: --fast=1")},
      {kDesignRun, {"--auto=1", kAbsent}, Refused(kDesignRun, "Неизвестный параметр: --auto=1")},
      {kDesignRun, {"--help=1"}, Refused(kDesignRun, "Неизвестный параметр: --help=1")},
      {kDesignRun, {"--=x", kAbsent}, Refused(kDesignRun, "Неизвестный параметр: --=x")},
      {kDesignRun, {"--stacks", "2", kAbsent}, Refused(kDesignRun, "Неизвестный параметр: --stacks")},
      {kDesignRun, {kAbsent, "--lib"}, Refused(kDesignRun, "Параметру --lib нужно имя файла")},
      {kDesignRun, {kAbsent, "--report"}, Refused(kDesignRun, "Параметру --report нужно имя файла")},
      {kDesignRun, {"--report", "", kAbsent}, Refused(kDesignRun, "Параметру --report нужно имя файла")},
      {kDesignRun, {"--save=", kAbsent}, Refused(kDesignRun, "Параметру --save нужно имя файла")},
      {kDesignRun, {kAbsent, "--save"}, Refused(kDesignRun, "Параметру --save нужно имя файла")},
      {kDesignRun, {"--reverse", kAbsent},
       Refused(kDesignRun, "Параметр --reverse действует только вместе с --clamper")},
      // A missing project is told before a lone --reverse, and help does not excuse it.
      {kDesignRun, {"--reverse"}, Refused(kDesignRun, "Не указан файл проекта")},
      {kDesignRun, {"--reverse", "--help"},
       Refused(kDesignRun, "Параметр --reverse действует только вместе с --clamper")},
      {kDesignRun,
       {"--auto", "--use-diameters", "--names", "--clamper", "--reverse", "--json", "--report", "r.txt",
        "--save=s.sav", kAbsent},
       ProjectUnread(kDesignRun, kAbsent)},

      {kRank, {"--fast=1", kAbsent}, Refused(kRank, "Неизвестный параметр: --fast=1")},
      {kRank, {"--json=1", kAbsent}, Refused(kRank, "Неизвестный параметр: --json=1")},
      {kRank, {"--names", kAbsent}, Refused(kRank, "Неизвестный параметр: --names")},
      // The tolerance is the analysis's alone: the picker does not judge by the corners.
      {kRank, {"--tolerance", "0.1", kAbsent}, Refused(kRank, "Неизвестный параметр: --tolerance")},
      {kRank, {"--ambient", "25", "--fill-limit=0,3", "--loss-budget", "+7.5", kAbsent}, ProjectUnread(kRank, kAbsent)},
      {kRank, {"--loss-budget", "5%", kAbsent}, Refused(kRank, "Параметру --loss-budget нужно число: 5%")},
      {kRank, {kAbsent, "--lib"}, Refused(kRank, "Параметру --lib нужно имя файла")},
      {kRank, {"--json", kAbsent}, ProjectUnread(kRank, kAbsent)},

      {kAnalyze, {"--fast=1", kAbsent}, Refused(kAnalyze, "Неизвестный параметр: --fast=1")},
      {kAnalyze, {"--use-diameters=", kAbsent}, Refused(kAnalyze, "Неизвестный параметр: --use-diameters=")},
      {kAnalyze, {"--clamper", kAbsent}, Refused(kAnalyze, "Неизвестный параметр: --clamper")},
      {kAnalyze, {"--top", "3", kAbsent}, Refused(kAnalyze, "Неизвестный параметр: --top")},
      {kAnalyze, {kAbsent, "--lib"}, Refused(kAnalyze, "Параметру --lib нужно имя файла")},
      {kAnalyze, {"--json", kAbsent}, ProjectUnread(kAnalyze, kAbsent)},

      // The plot commands name the option without its value, and take no --json.
      {kWaveforms, {"--fast=1", kAbsent}, Refused(kWaveforms, "Неизвестный параметр: --fast")},
      {kWaveforms, {"--auto=1", kAbsent}, Refused(kWaveforms, "Неизвестный параметр: --auto")},
      {kWaveforms, {"--json", kAbsent}, Refused(kWaveforms, "Неизвестный параметр: --json")},
      {kWaveforms, {"--curve=loss", kAbsent}, Refused(kWaveforms, "Неизвестный параметр: --curve")},
      {kWaveforms, {kAbsent, "--lib"}, Refused(kWaveforms, "Параметру --lib нужно имя файла")},
      {kCurves, {"--help=", kAbsent}, Refused(kCurves, "Неизвестный параметр: --help")},
      {kCurves, {"--json", kAbsent}, Refused(kCurves, "Неизвестный параметр: --json")},
      // --point takes no value here: the next argument stays a project.
      {kCurves, {"--point", kAbsent}, Refused(kCurves, "Неизвестный параметр: --point")},
      {kCurves, {"--samples=5", kAbsent}, Refused(kCurves, "Неизвестный параметр: --samples")},
      {kCurves, {kAbsent, "--lib"}, Refused(kCurves, "Параметру --lib нужно имя файла")},
  });
}

// The errors come in the order of the arguments: the first wrong one is told.
TEST(CliArguments, TheFirstWrongArgumentIsTold) {
  ExpectAnswers({
      {kRank, {"--stacks", "0", "--fast", kAbsent},
       Refused(kRank, "Параметру --stacks нужно целое число от 1 до 10: 0")},
      {kRank, {"--fast", "--stacks", "0", kAbsent}, Refused(kRank, "Неизвестный параметр: --fast")},
      {kAnalyze, {"--ambient=x", kAbsent, kOther}, Refused(kAnalyze, "Параметру --ambient нужно число: x")},
      {kAnalyze, {kAbsent, kOther, "--ambient=x"},
       Refused(kAnalyze, "Указано больше одного файла проекта: " + kOther)},
      {kWaveforms, {"--point", "mid", "--samples", "1", kAbsent},
       Refused(kWaveforms, "Параметр --point принимает значения min, nom или max: mid")},
      {kDesignRun, {"--report=", "--fast", kAbsent}, Refused(kDesignRun, "Параметру --report нужно имя файла")},
  });
}

// The values of the options that take a number or a word: the texts at the
// edges of what is accepted. The numbers read the whole text, a decimal
// comma as a point.
TEST(CliArguments, NumberAndWordValuesAreReadWhole) {
  const std::string stacks = "Параметру --stacks нужно целое число от 1 до 10: ";
  const std::string rise = "Параметру --max-rise нужно положительное число (перегрев, К): ";
  const std::string top = "Параметру --top нужно целое число не меньше 1: ";
  const std::string samples = "Число отсчетов --samples должно быть целым числом от 2 до 1000000: ";
  ExpectAnswers({
      {kRank, {kAbsent, "--stacks"}, Refused(kRank, "Параметру --stacks нужно число")},
      {kRank, {"--stacks=", kAbsent}, Refused(kRank, stacks)},
      {kRank, {"--stacks", "+2", kAbsent}, Refused(kRank, stacks + "+2")},
      {kRank, {"--stacks", " 2", kAbsent}, Refused(kRank, stacks + " 2")},
      {kRank, {"--stacks", "-0", kAbsent}, Refused(kRank, stacks + "-0")},
      {kRank, {"--stacks", "1", "--stacks=10", kAbsent}, ProjectUnread(kRank, kAbsent)},
      {kRank, {kAbsent, "--max-rise"}, Refused(kRank, "Параметру --max-rise нужно число")},
      {kRank, {"--max-rise=", kAbsent}, Refused(kRank, rise)},
      {kRank, {"--max-rise", "+5", kAbsent}, Refused(kRank, rise + "+5")},
      {kRank, {"--max-rise", "nan", kAbsent}, Refused(kRank, rise + "nan")},
      {kRank, {"--max-rise", "1e400", kAbsent}, Refused(kRank, rise + "1e400")},
      {kRank, {"--max-rise", "1,5,0", kAbsent}, Refused(kRank, rise + "1,5,0")},
      {kRank, {"--max-rise", "1,5", "--max-rise=2.5e1", kAbsent}, ProjectUnread(kRank, kAbsent)},
      {kRank, {kAbsent, "--sort"}, Refused(kRank, "Параметру --sort нужно значение")},
      {kRank, {"--sort=", kAbsent}, Refused(kRank, "Неизвестный порядок сортировки:  (допустимы volume, loss, fill, total)")},
      {kRank, {"--sort", "Loss", kAbsent},
       Refused(kRank, "Неизвестный порядок сортировки: Loss (допустимы volume, loss, fill, total)")},
      {kRank, {"--sort", "fill", "--sort=loss", kAbsent}, ProjectUnread(kRank, kAbsent)},
      {kRank, {kAbsent, "--top"}, Refused(kRank, "Параметру --top нужно число")},
      {kRank, {"--top", "+1", kAbsent}, Refused(kRank, top + "+1")},
      {kRank, {"--top", "1.0", kAbsent}, Refused(kRank, top + "1.0")},
      // One past the largest whole number the count is read into (2^63).
      {kRank, {"--top", "9223372036854775808", kAbsent}, Refused(kRank, top + "9223372036854775808")},
      {kRank, {"--top", "9223372036854775807", kAbsent}, ProjectUnread(kRank, kAbsent)},

      {kAnalyze, {kAbsent, "--tolerance"}, Refused(kAnalyze, "Параметру --tolerance нужно число")},
      {kAnalyze, {kAbsent, "--fill-limit"}, Refused(kAnalyze, "Параметру --fill-limit нужно число")},
      {kAnalyze, {"--ambient=", kAbsent}, Refused(kAnalyze, "Параметру --ambient нужно число: ")},
      {kAnalyze, {"--ambient", "++5", kAbsent}, Refused(kAnalyze, "Параметру --ambient нужно число: ++5")},
      {kAnalyze, {"--ambient", "25 ", kAbsent}, Refused(kAnalyze, "Параметру --ambient нужно число: 25 ")},
      {kAnalyze, {"--ambient", "1e400", kAbsent}, Refused(kAnalyze, "Параметру --ambient нужно число: 1e400")},
      {kAnalyze, {"--fill-limit", "0,5%", kAbsent}, Refused(kAnalyze, "Параметру --fill-limit нужно число: 0,5%")},
      {kAnalyze, {"--ambient=+25", "--tolerance", "0,1", "--fill-limit=.5", kAbsent}, ProjectUnread(kAnalyze, kAbsent)},
      {kAnalyze, {"--ambient", "-5", kAbsent}, ProjectUnread(kAnalyze, kAbsent)},
      // One plus sign is passed over before the number is read.
      {kAnalyze, {"--ambient", "+-5", kAbsent}, ProjectUnread(kAnalyze, kAbsent)},

      {kWaveforms, {kAbsent, "--point"}, Refused(kWaveforms, "Параметру --point нужно значение")},
      {kWaveforms, {"--point=", kAbsent},
       Refused(kWaveforms, "Параметр --point принимает значения min, nom или max: ")},
      {kWaveforms, {"--point", "MIN", kAbsent},
       Refused(kWaveforms, "Параметр --point принимает значения min, nom или max: MIN")},
      {kWaveforms, {"--point", "max", "--point=nom", kAbsent}, ProjectUnread(kWaveforms, kAbsent)},
      {kWaveforms, {"--samples=", kAbsent}, Refused(kWaveforms, samples)},
      {kWaveforms, {"--samples", "+2", kAbsent}, Refused(kWaveforms, samples + "+2")},
      {kWaveforms, {"--samples", "2,0", kAbsent}, Refused(kWaveforms, samples + "2,0")},
      {kWaveforms, {"--samples", "-0", kAbsent}, Refused(kWaveforms, samples + "-0")},
      {kWaveforms, {"--samples", "18446744073709551617", kAbsent}, Refused(kWaveforms, samples + "18446744073709551617")},
      {kWaveforms, {"--samples", "2", "--samples=1000000", kAbsent}, ProjectUnread(kWaveforms, kAbsent)},
      {kCurves, {"--curve=", kAbsent}, Refused(kCurves, "Параметр --curve принимает значения rolloff или loss: ")},
      {kCurves, {"--curve", "both", kAbsent},
       Refused(kCurves, "Параметр --curve принимает значения rolloff или loss: both")},
      {kCurves, {"--curve", "rolloff", "--curve=loss", kAbsent}, ProjectUnread(kCurves, kAbsent)},
  });
}

// The scanner's refusal as a value: the reason, the option (or argument) it
// concerns and the value refused, before any words are made of it.
TEST(CliArguments, TheScannerNamesTheReasonTheOptionAndTheValue) {
  struct ReasonCase {
    std::vector<std::string> args;
    UnknownAs unknown;
    common::Failure<ArgumentError> expected;
  };
  using enum ArgumentError;
  const ReasonCase cases[] = {
      {{}, UnknownAs::WholeArgument, {NoProject}},
      {{"a.sav", "b.sav"}, UnknownAs::WholeArgument, {SecondProject, 0, "b.sav"}},
      // A flag given a value is no option of the table.
      {{"--auto=1", "a.sav"}, UnknownAs::WholeArgument, {UnknownOption, 0, "--auto=1"}},
      {{"--auto=1", "a.sav"}, UnknownAs::Name, {UnknownOption, 0, "--auto"}},
      {{"a.sav", "--lib"}, UnknownAs::WholeArgument, {FileNameMissing, 0, "--lib"}},
      {{"--lib=", "a.sav"}, UnknownAs::WholeArgument, {FileNameMissing, 0, "--lib"}},
      {{"a.sav", "--n"}, UnknownAs::WholeArgument, {NumberMissing, 0, "--n"}},
      {{"a.sav", "--point"}, UnknownAs::WholeArgument, {ValueMissing, 0, "--point"}},
      {{"--n", "1,5x", "a.sav"}, UnknownAs::WholeArgument, {NotANumber, 0, "--n", {}, "1,5x"}},
      {{"--point=mid", "a.sav"}, UnknownAs::WholeArgument, {NotAPlotPoint, 0, "--point", {}, "mid"}},
  };
  for (const ReasonCase& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    ProjectArguments arguments;
    std::filesystem::path library;
    std::optional<double> n;
    calc::SupplyPoint point{};
    const ArgumentOption options[] = {
        FileOption("--lib", library),
        ValueOption("--n", OptionValue::Number, NotANumber,
                    [&n](std::string_view v) { return Keep(DecimalNumber(v), n); }),
        WordOption("--point", kSupplyPointWords, point, NotAPlotPoint),
    };
    const ArgumentStatus scanned = ScanArguments(c.args, options, arguments, c.unknown);
    ASSERT_FALSE(scanned.ok());
    EXPECT_EQ(scanned.failure(), c.expected);
  }
}

// --version alone prints the program and its version (the project's, as the
// About box shows it) and succeeds; with anything else it is an unknown option.
TEST(CliArguments, VersionIsPrintedAlone) {
  ExpectSame(test::RunWith({"--version"}), {kCliDone, "quenmar-cli 2.3.0.0\n", ""});
  EXPECT_EQ(test::RunWith({"--version", kExample}).status, kCliFailed);
}

// A standard output that cannot be written: after a run every command says
// so and fails; the usage asked for with --help is checked only by the plot
// commands.
TEST(CliArguments, AnOutputThatCannotBeWrittenIsTold) {
  const std::string told = "не удалось вывести результат\n";
  struct Expected {
    const Command& command;
    CliResult help;
    CliResult run;
  };
  const Expected cases[] = {
      {kDesignRun, {kCliDone, "", ""}, {kCliFailed, "", "quenmar-cli: " + told}},
      {kRank, {kCliDone, "", ""}, {kCliFailed, "", "quenmar-cli rank: " + told}},
      {kAnalyze, {kCliDone, "", ""}, {kCliFailed, "", "quenmar-cli: " + told}},
      {kWaveforms, {kCliFailed, "", "quenmar-cli: " + told}, {kCliFailed, "", "quenmar-cli: " + told}},
      {kCurves, {kCliFailed, "", "quenmar-cli: " + told}, {kCliFailed, "", "quenmar-cli: " + told}},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(NameOf(c.command));
    ExpectSame(CallIntoFailedOutput(c.command, {"--help"}), c.help);
    ExpectSame(CallIntoFailedOutput(c.command, {"--lib", kLibrary, kExample}), c.run);
  }
}

}  // namespace
}  // namespace quenmar::cli
