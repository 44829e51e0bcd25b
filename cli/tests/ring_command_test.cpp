// quenmar-cli ring driven through RunCli: the text and JSON of a ring with
// and without a measurement, a library core, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/tests/cli_test_support.h"
#include "cli/tests/json_reader.h"

namespace quenmar::cli {
namespace {

namespace fs = std::filesystem;

// The library path is built from the same build-time data folder as the other command tests.
const std::string kLibrary = (fs::path(QUENMAR_DATA_DIR) / "BaseRingCores.txt").string();

using test::CliResult;

// Every call runs the "ring" command with the given arguments after it.
CliResult Ring(std::vector<std::string> args) { return test::RunCommand("ring", std::move(args)); }

// The kind is checked first, so a non-number fails visibly. std::stod throws std::invalid_argument
// if the text does not start with a number.
double Number(const JsonValue& v) {
  EXPECT_EQ(v.kind, JsonValue::Number);
  return std::stod(v.text);
}

TEST(RingCommandTest, PrintsTheRingAloneWithoutAMeasurement) {
  // r1 = 2.5, r2 = 5: le = 2 pi ln 2 / 0.2 = 21.776 mm, Ae = 4 ln^2 2 / 0.2 = 9.609 mm2,
  // Ve = 0.20925 cm3.
  const CliResult text = Ring({"--od", "10", "--id", "5", "--h", "4"});
  EXPECT_EQ(text.status, kCliDone) << text.err;
  // The text output rounds le and Ae to two decimals and Ve to three: 21.776 gives 21.78, 9.609
  // gives 9.61, and 0.20925 gives 0.209. Each value sits on its own line with its unit.
  EXPECT_EQ(text.out, "le = 21.78 мм\nAe = 9.61 мм²\nVe = 0.209 см³\n");
  EXPECT_EQ(text.err, "");

  // The "--od=10" form must give the same ring as "--od 10"; the JSON carries the unrounded
  // values.
  const CliResult json = Ring({"--json", "--od=10", "--id=5", "--h=4"});
  ASSERT_EQ(json.status, kCliDone) << json.err;
  const JsonValue root = ParseJson(json.out);
  ASSERT_EQ(root.kind, JsonValue::Object) << json.out;
  ASSERT_EQ(root.members.size(), 3u);  // mu, AL_nH, materials and match only with a measurement
  EXPECT_NEAR(Number(root.Member("le_mm")), 21.7759, 1e-4);
  EXPECT_NEAR(Number(root.Member("Ae_mm2")), 9.6091, 1e-4);
  EXPECT_NEAR(Number(root.Member("Ve_cm3")), 0.20925, 1e-5);
}

TEST(RingCommandTest, NamesTheNearestMaterialsOfALibraryCore) {
  // The catalogue's D 27,69 (65.4 mm2, 63.5 mm) wins over its listed
  // dimensions. By hand, 20 turns of mu 75 measure 38.827 uH: 38.8 uH gives
  // mu = 75 x 38.8 / 38.827 = 74.95 and AL = 1000 x 38.8 / 400 = 97 nH.
  const CliResult r = Ring({"--core", "D 27,69", "--lib", kLibrary, "--turns", "20", "--inductance", "38,8", "--json"});
  // The inductance "38,8" uses a comma as the decimal point. The text run below uses "38.8" and
  // gets the same numbers.
  ASSERT_EQ(r.status, kCliDone) << r.err;
  const JsonValue root = ParseJson(r.out);
  ASSERT_EQ(root.kind, JsonValue::Object) << r.out;
  std::vector<std::string> keys;
  for (const auto& [key, value] : root.members) keys.push_back(key);
  // A measurement adds "mu", "AL_nH", "materials" and "match" after the three ring values, in this
  // fixed order.
  EXPECT_EQ(keys, (std::vector<std::string>{"le_mm", "Ae_mm2", "Ve_cm3", "mu", "AL_nH", "materials", "match"}));
  EXPECT_DOUBLE_EQ(Number(root.Member("le_mm")), 63.5);
  EXPECT_DOUBLE_EQ(Number(root.Member("Ae_mm2")), 65.4);
  EXPECT_NEAR(Number(root.Member("Ve_cm3")), 4.1529, 1e-4);  // 65.4 x 63.5 / 1000
  EXPECT_NEAR(Number(root.Member("mu")), 74.948, 1e-3);
  EXPECT_NEAR(Number(root.Member("AL_nH")), 97.0, 1e-9);
  EXPECT_EQ(root.Member("match").text, "match");
  const JsonValue& materials = root.Member("materials");
  ASSERT_EQ(materials.kind, JsonValue::Array);
  ASSERT_EQ(materials.items.size(), 3u);
  // The three of mu_i 75 tie and keep catalogue order.
  const char* names[] = {"-26 Yellow-White MicroMetals", "-52 Green-Blue MicroMetals", "75u Kool Mu Magnetics"};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(materials.items[i].Member("name").text, names[i]);
    EXPECT_DOUBLE_EQ(Number(materials.items[i].Member("mu_i")), 75);
    // The deviation is mu / mu_i − 1 = 74.948 / 75 − 1 ≈ −0.0007. The text table shows this as
    // −0.1 %.
    EXPECT_NEAR(Number(materials.items[i].Member("deviation")), 74.948 / 75 - 1, 1e-5);
  }

  const CliResult text = Ring({"--core", "D 27,69", "--lib", kLibrary, "--turns", "20", "--inductance", "38.8"});
  ASSERT_EQ(text.status, kCliDone) << text.err;
  // A material with no colour leaves the colour column blank, as the Kool Mu row shows. The
  // conclusion line follows an empty line after the table.
  EXPECT_EQ(text.out,
            "le = 63.50 мм\n"
            "Ae = 65.40 мм²\n"
            "Ve = 4.153 см³\n"
            "μэфф = 74.9\n"
            "AL = 97.0 нГн/виток²\n"
            "\n"
            "№  Материал                      Окраска       μнач  Отклонение\n"
            "1  -26 Yellow-White MicroMetals  Yellow-White    75      -0.1 %\n"
            "2  -52 Green-Blue MicroMetals    Green-Blue      75      -0.1 %\n"
            "3  75u Kool Mu Magnetics                         75      -0.1 %\n"
            "\n"
            "Вывод: совпадает\n");
}

TEST(RingCommandTest, TakesTheCoatingAndTheStackAndWarnsOfFewTurns) {
  // Two D 27,69 rings less 0.35 mm of coating: 2 x 66.779 mm2, 61.854 mm.
  // mu 40 on 5 turns: L = 40 x 4 pi 1e-7 x 25 x 133.558e-6 / 61.854e-3 = 2.713 uH.
  const CliResult r = Ring({"--od", "27.69", "--id", "14.10", "--h", "11.99", "--coating", "0.35", "--stack", "2",
                            "--turns", "5", "--inductance", "2.713", "--json"});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  const JsonValue root = ParseJson(r.out);
  // A stack of two doubles Ae: the comparison is against 2 × 66.779 mm² for the coated ring.
  EXPECT_NEAR(Number(root.Member("Ae_mm2")), 2 * 66.779, 1e-3);
  EXPECT_NEAR(Number(root.Member("mu")), 40, 0.01);
  EXPECT_EQ(root.Member("materials").items.at(0).Member("name").text, "40u Kool Mu Magnetics");
  // With fewer than 10 turns a warning goes to stderr, yet the run still succeeds (the status was
  // asserted done above).
  EXPECT_NE(r.err.find("quenmar-cli ring: Меньше 10 витков"), std::string::npos) << r.err;
}

TEST(RingCommandTest, RefusesWithAReasonAndStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;  // a part of what stderr says
  };
  // Before anything is calculated, the command line is refused in these cases: missing dimensions,
  // dimensions given together with --core, --turns without --inductance or the reverse, and --lib
  // without --core. A non-integer --turns, an unknown option, and a stray positional argument are
  // also refused. "nan" passes the command line and is refused later by the engine.
  const Case cases[] = {
      {{}, "Не заданы размеры кольца"},
      {{"--od", "10", "--id", "5"}, "Не заданы размеры кольца"},
      {{"--od", "10", "--id", "5", "--h", "4", "--core", "D 27,69"}, "не то и другое"},
      {{"--od", "10", "--id", "5", "--h", "4", "--turns", "20"}, "--turns и --inductance"},
      {{"--od", "10", "--id", "5", "--h", "4", "--inductance", "20"}, "--turns и --inductance"},
      {{"--od", "10", "--id", "5", "--h", "4", "--lib", kLibrary}, "--lib действует только вместе с --core"},
      {{"--od", "ten", "--id", "5", "--h", "4"}, "Параметру --od нужно число: ten"},
      {{"--od", "10", "--id", "5", "--h"}, "Параметру --h нужно число"},
      {{"--od", "10", "--id", "5", "--h", "4", "--turns", "2.5", "--inductance", "1"}, "--turns нужно целое число"},
      {{"--od", "10", "--id", "5", "--h", "4", "--colour"}, "Неизвестный параметр: --colour"},
      {{"--od", "10", "--id", "5", "--h", "4", "ring.sav"}, "Лишний аргумент: ring.sav"},
      // The engine's refusals, in its words.
      {{"--od", "5", "--id", "10", "--h", "4"}, "Наружный диаметр OD должен быть больше внутреннего"},
      {{"--od", "10", "--id", "5", "--h", "nan"}, "Высота кольца H должна быть конечным числом"},
      {{"--od", "10", "--id", "5", "--h", "4", "--coating", "1.5"}, "Покрытие такой толщины не оставляет кольца"},
      {{"--od", "10", "--id", "5", "--h", "4", "--stack", "0"}, "Число колец в пакете"},
      {{"--od", "10", "--id", "5", "--h", "4", "--turns", "0", "--inductance", "1"}, "Число витков"},
      {{"--od", "10", "--id", "5", "--h", "4", "--turns", "20", "--inductance", "-1"}, "Измеренная индуктивность L"},
      {{"--core", "No such core", "--lib", kLibrary}, "Сердечник «No such core» не найден в базе"},
      {{"--core", "D 27,69", "--lib", "/nonexistent/BaseRingCores.txt"}, "Не удалось прочитать файл базы"},
  };
  // Every case must fail with no standard output and with stderr starting "quenmar-cli ring: ".
  // The reason only has to appear somewhere in stderr, so a longer message still passes.
  for (const Case& c : cases) {
    const CliResult r = Ring(c.args);
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(r.status, kCliFailed);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("quenmar-cli ring: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  }
}

// --help ends with status done and prints the ring usage to standard output. The program-wide
// CliUsage also shows the --core form.
TEST(RingCommandTest, HelpShowsItsUsage) {
  const CliResult r = Ring({"--help"});
  EXPECT_EQ(r.status, kCliDone);
  EXPECT_NE(r.out.find("quenmar-cli ring --od ММ --id ММ --h ММ"), std::string::npos) << r.out;
  // The program's usage lists the command too.
  EXPECT_NE(CliUsage().find("quenmar-cli ring --core НАЗВАНИЕ"), std::string::npos);
}

}  // namespace
}  // namespace quenmar::cli
