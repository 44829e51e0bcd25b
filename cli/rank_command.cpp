// quenmar-cli rank: the project's design solved on every core of the library
// in every material and stack count, the feasible candidates ranked.
#include <limits>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "present/calculation.h"
#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/command_output.h"
#include "cli/commands.h"
#include "cli/headless_run.h"
#include "cli/rank_output.h"
#include "cores/core_library.h"
#include "picker/core_picker.h"

namespace quenmar::cli {
namespace {

constexpr std::size_t kDefaultShown = 20;  // table rows without --top

struct RankOptions : ProjectArguments {
  picker::PickerSettings settings;
  std::optional<std::size_t> top;  // none: 20 rows of text, every candidate in JSON
};

// A finite positive number, with a decimal point or comma; nothing for anything else.
std::optional<double> PositiveNumber(std::string_view text) {
  const std::optional<double> v = DecimalNumber(text);
  if (!v || !(*v > 0) || *v > std::numeric_limits<double>::max()) return std::nullopt;
  return v;
}

ParsedArguments<RankOptions> ParseRankArguments(std::span<const std::string> args) {
  RankOptions options;
  picker::PickerSettings& settings = options.settings;
  std::vector<ArgumentOption> own = {
      FlagOption("--json", options.json),
      FileOption("--lib", options.library),
      ValueOption("--stacks", OptionValue::Number, ArgumentError::NotAStackCount,
                  [&](std::string_view v) { return Keep(WholeNumber(v, 1, picker::kMaxStack), settings.maxStack); }),
      ValueOption("--max-rise", OptionValue::Number, ArgumentError::NotARise,
                  [&](std::string_view v) { return Keep(PositiveNumber(v), settings.maxRise); }),
      ValueOption("--sort", OptionValue::Word, ArgumentError::NotASortKey,
                  [&](std::string_view v) { return Keep(picker::RankKeyByName(v), settings.key); }),
      ValueOption("--top", OptionValue::Number, ArgumentError::NotARowCount, [&](std::string_view v) {
        return Keep(WholeNumber(v, 1, std::numeric_limits<long long>::max()), options.top);
      }),
  };
  for (ArgumentOption& o : AnalysisSettingOptions(settings.analysis, false)) own.push_back(std::move(o));
  if (ArgumentStatus scanned = ScanArguments(args, own, options); !scanned) return scanned.failure();
  return options;
}

// The design's inputs as the window holds them after opening the project:
// the core, material and stack it names do not matter, every candidate
// brings its own. The files are told about as the design run tells them.
HeadlessStatus ReadDesign(const RankOptions& options, calc::DesignInputs& inputs, cores::CoreLibrary& library) {
  record::DesignRecord record;
  HeadlessStatus read = ReadProjectFiles(options.project, options.library, record, library);
  if (read) inputs = record::ReadDesignInputs(record, options.calc);
  return read;
}

// Rank's own name leads its messages.
constexpr CommandVoice kRankVoice{"quenmar-cli rank", &CliUsage};

}  // namespace

int RunRankCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  const auto parsed = ParseRankArguments(args);
  if (const auto answered = AnswerArguments(parsed, kRankVoice, out, err)) return *answered;
  const RankOptions& options = *parsed;
  // Settings first: a mistyped setting costs no sweep.
  if (common::Status<analysis::AnalysisReason> s = analysis::CheckSettings(options.settings.analysis); !s)
    return Tell(err, Message(s.failure()), kCliFailed, kRankVoice.who);

  calc::DesignInputs inputs;
  cores::CoreLibrary library;
  if (const HeadlessStatus read = ReadDesign(options, inputs, library); !read)
    return Tell(err, Message(read.failure()), kCliFailed, kRankVoice.who);
  const picker::Ranking ranking = picker::RankCores(inputs, picker::SweepCores(library), options.settings);
  if (options.json)
    WriteRankJson(out, ranking, options.top.value_or(ranking.candidates.size()));
  else
    WriteRankText(out, ranking, options.top.value_or(kDefaultShown));
  return Print(out, err, {}, kCliDone, kRankVoice.who);  // the flush, and a failed write told
}

std::string RankUsage() {
  return "\n"
         "Подбор сердечника: quenmar-cli rank [--lib ФАЙЛ] [--auto] [--use-diameters] [--stacks S]\n"
         "                       [--max-rise R] [--ambient T] [--fill-limit f] [--loss-budget P]\n"
         "                       [--sort volume|loss|fill|total] [--top N] [--json] ПРОЕКТ\n"
         "Рассчитывает проект на каждом сердечнике базы (в порядке списка), в каждом материале\n"
         "и с каждым числом колец в пакете от 1 до S, как кнопка «Рассчитать!», мотает и греет\n"
         "каждый вариант, как analyze, и выводит подходящие: расчет не прерван, Kw (окно по\n"
         "расчету) не больше 0,305, обмотки проходят в отверстие и заполнение отверстия\n"
         "изолированным проводом не больше f, перегрев намотанного сердечника не больше R,\n"
         "потери в магнитном элементе не больше P % выходной мощности. Сердечники без размеров\n"
         "кольца пропускаются. --lib, --auto, --use-diameters и --json - как выше.\n"
         "  --stacks S        наибольшее число колец в пакете, от 1 до 10 (по умолчанию 3)\n"
         "  --max-rise R      наибольший перегрев намотанного сердечника, К (по умолчанию 40)\n"
         "  --ambient T, --fill-limit f, --loss-budget P - как у analyze\n"
         "  --sort КЛЮЧ       volume - по объему сердечника (по умолчанию), loss - по потерям\n"
         "                    в сердечнике, fill - по заполнению окна Kw, total - по потерям\n"
         "                    в магнитном элементе (сердечник и медь)\n"
         "  --top N           вывести первые N вариантов (по умолчанию в таблице 20, в JSON все)\n"
         "Код возврата: 0 - подбор выполнен (даже если ни один вариант не подходит),\n"
         "2 - файл не читается или неверные параметры.\n";
}

}  // namespace quenmar::cli
