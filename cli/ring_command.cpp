// quenmar-cli ring: an unlabelled ring's le, Ae and Ve from its dimensions
// (or a library core) and, from a coil wound on it, its permeability and
// the nearest catalogue materials.
#include <climits>
#include <optional>
#include <ostream>
#include <string_view>
#include <variant>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/command_output.h"
#include "cli/commands.h"
#include "cli/headless_run.h"
#include "cli/ring_output.h"
#include "cores/core_library.h"
#include "ring/unknown_ring.h"
#include "ring/ring_messages.h"

namespace quenmar::cli {
namespace {

// Holds the parsed ring options. The dimensions stay optional so the parser can tell which ones
// were given. The coating defaults to 0 and the stack to 1. The turns and the inductance are
// either both set or both empty once the parser has accepted them.
struct RingOptions {
  std::optional<double> OD_mm, ID_mm, H_mm;
  double coating_mm = 0;
  int stack = 1;
  std::optional<int> turns;
  std::optional<double> L_uH;
  std::optional<std::string> core;
  std::optional<std::filesystem::path> library;
  bool json = false;
  bool help = false;
};

// Binds an option name to an optional decimal through DecimalNumber, with NotANumber as the error
// code for a value it cannot read.
ArgumentOption Decimal(std::string_view name, std::optional<double>& target) {
  return ValueOption(name, OptionValue::Number, ArgumentError::NotANumber,
                     [&target](std::string_view v) { return Keep(DecimalNumber(v), target); });
}

// Whole numbers out of range are the engine's to refuse, in its words.
std::optional<long long> AnyInt(std::string_view v) { return WholeNumber(v, INT_MIN, INT_MAX); }

// Scans every argument first and applies the cross-checks only afterwards. The coating and the
// library are gathered into locals and copied into the options only when given. An empty library
// path counts as no --lib.
ParsedArguments<RingOptions> ParseRingArguments(std::span<const std::string> args) {
  RingOptions o;
  std::filesystem::path library;
  std::optional<double> coating;
  std::string core;
  const ArgumentOption shared[] = {FlagOption("-h", o.help), FlagOption("--help", o.help)};
  const ArgumentOption own[] = {
      Decimal("--od", o.OD_mm),
      Decimal("--id", o.ID_mm),
      Decimal("--h", o.H_mm),
      Decimal("--coating", coating),
      ValueOption("--stack", OptionValue::Number, ArgumentError::NotAWholeNumber,
                  [&](std::string_view v) { return Keep(AnyInt(v), o.stack); }),
      ValueOption("--turns", OptionValue::Number, ArgumentError::NotAWholeNumber,
                  [&](std::string_view v) { return Keep(AnyInt(v), o.turns.emplace()); }),
      Decimal("--inductance", o.L_uH),
      {"--core", OptionValue::Word,
       [&](std::string_view v) -> ArgumentStatus {
         // An empty --core value is refused with an error that names the option, not taken as a
         // core called "".
         if (v.empty()) return common::Failure{ArgumentError::NoCoreName, 0, "--core"};
         o.core = std::string(v);
         return {};
       }},
      FileOption("--lib", library),
      FlagOption("--json", o.json),
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A lone "-" or any word that does not start with '-' is refused as a stray argument, so the
    // command takes no positional arguments.
    if (args[i].size() < 2 || args[i][0] != '-') return common::Failure{ArgumentError::StrayArgument, 0, args[i]};
    if (ArgumentStatus taken = TakeOption(args, i, shared, own); !taken) return taken.failure();
  }
  // A help request skips the cross-checks, so "ring --help" works without any dimensions.
  if (o.help) return o;
  if (coating) o.coating_mm = *coating;
  if (!library.empty()) o.library = library;
  const bool dimensions = o.OD_mm || o.ID_mm || o.H_mm;
  // The conflict is checked before completeness, so "--core X --od 20" reports DimensionsAndCore
  // and not NoDimensions.
  if (o.core && dimensions) return common::Failure{ArgumentError::DimensionsAndCore};
  // Without a core all three of OD, ID and H are required, so "--od 20 --id 10" fails with
  // NoDimensions.
  if (!o.core && !(o.OD_mm && o.ID_mm && o.H_mm)) return common::Failure{ArgumentError::NoDimensions};
  if (o.library && !o.core) return common::Failure{ArgumentError::LibraryWithoutCore};
  // Turns and inductance come as a pair: either one alone fails, and so does a coil with no
  // measurement.
  if (o.turns.has_value() != o.L_uH.has_value()) return common::Failure{ArgumentError::TurnsWithoutInductance};
  return o;
}

// Rank and ring messages lead with the command's name; this voice also points at RingUsage.
constexpr CommandVoice kRingVoice{"quenmar-cli ring", &RingUsage};

// The ring's parameters, or the Russian reason it has none.
std::variant<ring::RingParameters, std::string> RingOf(const RingOptions& o) {
  // Without a core, the parser has already required all three dimensions, so the dereferences
  // below read set values.
  if (!o.core) {
    const auto p = ring::RingFromDimensions({*o.OD_mm, *o.ID_mm, *o.H_mm, o.coating_mm, o.stack});
    if (!p) return ring::Message(p.failure());
    return *p;
  }
  cores::CoreLibrary library;
  const HeadlessStatus loaded =
      LoadLibrary(o.library.value_or(std::filesystem::path(cores::kLibraryFileName)), library);
  if (!loaded) return Message(loaded.failure());
  // Find gives nullptr for a name that is not in the library, and that case becomes its own
  // Russian message.
  const cores::LibraryCore* entry = library.Find(*o.core);
  if (entry == nullptr) return "Сердечник «" + *o.core + "» не найден в базе.";
  const auto p = ring::RingFromLibraryCore(entry->dims, o.coating_mm, o.stack);
  // The engine's reason is prefixed with the core's name, so the user sees which library entry
  // failed.
  if (!p) return "Сердечник «" + *o.core + "»: " + ring::Message(p.failure());
  return *p;
}

}  // namespace

// Parses the arguments, resolves the ring, optionally identifies its material from the coil, then
// prints text or JSON. Each failure goes to err with the failure exit code.
int RunRingCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  const auto parsed = ParseRingArguments(args);
  if (const auto answered = AnswerArguments(parsed, kRingVoice, out, err)) return *answered;
  const RingOptions& options = *parsed;

  const auto ringOrReason = RingOf(options);
  // RingOf reports failure as a string in the variant; any other content is the ring, which the
  // line after reads with std::get.
  if (const std::string* reason = std::get_if<std::string>(&ringOrReason))
    return Tell(err, *reason, kCliFailed, kRingVoice.who);
  RingReport report{std::get<ring::RingParameters>(ringOrReason), std::nullopt};
  // Identification runs only when turns are given; the parser has made sure the inductance was
  // given too.
  if (options.turns) {
    const auto id = ring::IdentifyMaterial(report.ring, {*options.turns, *options.L_uH});
    if (!id) return Tell(err, ring::Message(id.failure()), kCliFailed, kRingVoice.who);
    report.identification = *id;
    // The few-turns warning goes to err but does not stop the command: the result is still
    // printed, and the warning's return value is dropped.
    if (id->fewTurns) Tell(err, ring::FewTurnsWarning(), kCliDone, kRingVoice.who);
  }
  return Print(out, err, options.json ? FormatRingJson(report) : FormatRingText(report), kCliDone,
               kRingVoice.who);
}

// The usage text kRingVoice refers to, in Russian like the other messages.
std::string RingUsage() {
  return "\n"
         "Определение кольца: quenmar-cli ring --od ММ --id ММ --h ММ [--coating ММ] [--stack S]\n"
         "                       [--turns N --inductance МКГН] [--json]\n"
         "                    quenmar-cli ring --core НАЗВАНИЕ [--lib ФАЙЛ] [--stack S]\n"
         "                       [--turns N --inductance МКГН] [--json]\n"
         "Рассчитывает le, Ae и Ve кольца прямоугольного сечения по его размерам, а по\n"
         "индуктивности намотанной на него катушки - проницаемость μ, AL и три ближайших\n"
         "материала каталога с отклонением: в пределах 8 % - совпадает, 15 % - близко.\n"
         "  --od, --id, --h   наружный и внутренний диаметры и высота кольца, мм (по покрытию)\n"
         "  --coating ММ      толщина покрытия на каждой грани, мм (по умолчанию 0; у порошковых\n"
         "                    колец обычно 0,3-0,4)\n"
         "  --stack S         число колец в пакете (по умолчанию 1)\n"
         "  --turns N         число витков катушки (не меньше 10 для точного результата)\n"
         "  --inductance L    индуктивность катушки, мкГн, измеренная малым током без подмагничивания\n"
         "  --core НАЗВАНИЕ   размеры сердечника из базы; его Ae и le из базы, если они там есть\n"
         "  --lib ФАЙЛ        база сердечников для --core (по умолчанию BaseRingCores.txt)\n"
         "  --json            вывести результат одним объектом JSON\n"
         "Код возврата: 0 - расчет выполнен, 2 - неверные параметры или размеры, база не читается.\n";
}

}  // namespace quenmar::cli
