// quenmar-cli rank: the project's design solved on every core of the library
// in every material and stack count, the feasible candidates ranked.
#include <charconv>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string_view>
#include <variant>

#include "calc/calculation.h"
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/rank_output.h"
#include "cores/core_library.h"
#include "cores/library_messages.h"
#include "picker/core_picker.h"
#include "project/project_file.h"

namespace quenmar {
namespace {

constexpr std::size_t kDefaultShown = 20;  // table rows without --top

struct RankOptions {
  std::filesystem::path project;
  std::filesystem::path library{kLibraryFileName};  // in the current folder, as the window
  CalcOptions calc;
  PickerSettings settings;
  std::optional<std::size_t> top;  // none: 20 rows of text, every candidate in JSON
  bool json = false;
  bool help = false;
};

void Write(std::ostream& stream, std::string_view text) {
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::filesystem::path PathOf(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string PathText(const std::filesystem::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

// A whole decimal integer in [min, max]; nothing for anything else.
std::optional<long long> WholeNumber(std::string_view text, long long min, long long max) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size() || v < min || v > max) return std::nullopt;
  return v;
}

// A finite positive number, with a decimal point or comma; nothing for anything else.
std::optional<double> PositiveNumber(std::string_view text) {
  std::string t(text);
  for (char& c : t)
    if (c == ',') c = '.';
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc{} || end != t.data() + t.size() || !(v > 0) || v > std::numeric_limits<double>::max())
    return std::nullopt;
  return v;
}

std::string SortKeys() {
  std::string keys;
  for (const RankKeyName& k : kRankKeyNames) keys += (keys.empty() ? "" : ", ") + std::string(k.name);
  return keys;
}

// The option's value when it was right; else the reason.
std::variant<RankOptions, std::string> ParseRankArguments(std::span<const std::string> args) {
  RankOptions options;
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

    std::string_view name = arg;
    std::string_view value;
    bool inlineValue = false;
    if (const auto eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    if (name != "--lib" && name != "--stacks" && name != "--max-rise" && name != "--sort" && name != "--top")
      return "Неизвестный параметр: " + arg;
    const std::string option(name);
    if (!inlineValue) {
      if (i + 1 >= args.size()) return "Параметру " + option + " нужно значение";
      value = args[++i];
    }
    const std::string given(value);
    if (name == "--lib") {
      if (value.empty()) return "Параметру --lib нужно имя файла";
      options.library = PathOf(value);
    } else if (name == "--stacks") {
      const auto stacks = WholeNumber(value, 1, kMaxStack);
      if (!stacks)
        return "Параметру --stacks нужно целое число от 1 до " + std::to_string(kMaxStack) + ": " + given;
      options.settings.maxStack = static_cast<int>(*stacks);
    } else if (name == "--max-rise") {
      const auto rise = PositiveNumber(value);
      if (!rise) return "Параметру --max-rise нужно положительное число (перегрев, К): " + given;
      options.settings.maxRise = *rise;
    } else if (name == "--sort") {
      const auto key = RankKeyByName(value);
      if (!key) return "Неизвестный порядок сортировки: " + given + " (допустимы " + SortKeys() + ")";
      options.settings.key = *key;
    } else {
      const auto top = WholeNumber(value, 1, std::numeric_limits<long long>::max());
      if (!top) return "Параметру --top нужно целое число не меньше 1: " + given;
      options.top = static_cast<std::size_t>(*top);
    }
  }
  if (!haveProject && !options.help) return std::string("Не указан файл проекта");
  return options;
}

// The design's inputs as the window holds them after opening the project:
// the core, material and stack it names do not matter, every candidate
// brings its own. The files are told about as the design run tells them.
// Empty message on success.
std::string ReadDesign(const RankOptions& options, DesignInputs& inputs, CCoreLibrary& library) {
  DesignRecord record;
  if (const Status<ProjectError> read = ReadProjectFile(options.project, record); !read)
    return Message(read.failure());
  library = CCoreLibrary(options.library);
  if (const Status<FileError> loaded = library.Load(); !loaded) {
    // The window's own words fit the library beside the program; a library
    // named on the command line is named back.
    if (options.library == std::filesystem::path(kLibraryFileName)) return LibraryLoadMessage(loaded, library);
    return "Не удалось прочитать файл базы данных сердечников «" + PathText(options.library) +
           "»: " + ReasonText(loaded.failure()) + ".";
  }
  inputs = ReadDesignInputs(record, options.calc);
  return {};
}

}  // namespace

int RunRankCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  auto parsed = ParseRankArguments(args);
  if (const std::string* reason = std::get_if<std::string>(&parsed)) {
    Write(err, "quenmar-cli rank: " + *reason + "\n" + CliUsage());
    return kCliFailed;
  }
  const RankOptions& options = std::get<RankOptions>(parsed);
  if (options.help) {
    Write(out, CliUsage());
    return kCliDone;
  }

  DesignInputs inputs;
  CCoreLibrary library;
  if (const std::string problem = ReadDesign(options, inputs, library); !problem.empty()) {
    Write(err, "quenmar-cli rank: " + problem + "\n");
    return kCliFailed;
  }
  const Ranking ranking = RankCores(inputs, SweepCores(library), options.settings);
  const std::string text = options.json
                               ? FormatRankJson(ranking, options.top.value_or(ranking.candidates.size()))
                               : FormatRankText(ranking, options.top.value_or(kDefaultShown));
  Write(out, text);
  out.flush();
  if (!out) {
    Write(err, "quenmar-cli rank: не удалось вывести результат\n");
    return kCliFailed;
  }
  return kCliDone;
}

std::string RankUsage() {
  return "\n"
         "Подбор сердечника: quenmar-cli rank [--lib ФАЙЛ] [--auto] [--use-diameters] [--stacks S]\n"
         "                       [--max-rise R] [--sort volume|loss|fill] [--top N] [--json] ПРОЕКТ\n"
         "Рассчитывает проект на каждом сердечнике базы (в порядке списка), в каждом материале\n"
         "и с каждым числом колец в пакете от 1 до S, как кнопка «Рассчитать!», и выводит\n"
         "подходящие варианты: расчет не прерван, заполнение окна не больше 0,305, перегрев\n"
         "сердечника от потерь в нем не больше R. Сердечники без размеров кольца пропускаются.\n"
         "--lib, --auto, --use-diameters и --json - как выше.\n"
         "  --stacks S        наибольшее число колец в пакете, от 1 до 10 (по умолчанию 3)\n"
         "  --max-rise R      наибольший перегрев сердечника, К (по умолчанию 40)\n"
         "  --sort КЛЮЧ       volume - по объему сердечника (по умолчанию), loss - по потерям\n"
         "                    в сердечнике, fill - по заполнению окна\n"
         "  --top N           вывести первые N вариантов (по умолчанию в таблице 20, в JSON все)\n"
         "Код возврата: 0 - подбор выполнен (даже если ни один вариант не подходит),\n"
         "2 - файл не читается или неверные параметры.\n";
}

}  // namespace quenmar
