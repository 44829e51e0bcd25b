// The ASCII raw file reader on a small fixture ngspice wrote, and on the
// ways a raw file can be wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "spice/raw_file.h"

namespace quenmar::spice {
namespace {

std::string Fixture(const char* name) {
  std::ifstream in(std::string(QUENMAR_SPICE_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// rc.raw: ngspice 39 on "V1 a 0 PULSE(0 1 0 1u 1u 2u 10u)", "R1 a b 1k",
// "C1 b 0 1n", "tran 1u 3u", linearized, kept as ngspice wrote it; the expected
// values are read off the file by eye.
TEST(RawFileTest, ReadsTheFixtureNgspiceWrote) {
  RawData data;
  ASSERT_FALSE(ReadRaw(Fixture("rc.raw"), data).has_value());
  ASSERT_EQ(data.names, (std::vector<std::string>{"time", "v(a)", "v(b)", "i(v1)"}));
  ASSERT_EQ(data.Points(), 4u);
  EXPECT_DOUBLE_EQ(data.columns[0][0], 0.0);
  EXPECT_DOUBLE_EQ(data.columns[0][3], 3e-6);
  EXPECT_DOUBLE_EQ(data.columns[1][2], 1.0);
  EXPECT_DOUBLE_EQ(data.columns[3][1], -6.349365660708373e-04);
  // Names are found without regard to case, as ngspice lowercases them.
  ASSERT_TRUE(data.Find("V(B)").has_value());
  EXPECT_DOUBLE_EQ((*data.Find("V(B)"))[3], 9.208740384561964e-01);
  EXPECT_FALSE(data.Find("v(c)").has_value());
}

TEST(RawFileTest, RefusesWhatIsNotAWholeRealRawFile) {
  const std::string good = Fixture("rc.raw");
  struct Case {
    const char* name;
    std::string text;
    RawReason reason;
  };
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const Case cases[] = {
      {"empty", "", RawReason::NoHeader},
      {"binary", replaced("Values:", "Binary:"), RawReason::NoHeader},
      {"complex", replaced("Flags: real", "Flags: complex"), RawReason::NotReal},
      {"variable_line", replaced("\t2\tv(b)\tvoltage", "\t2"), RawReason::BadVariable},
      {"not_a_number", replaced("9.208740384561964e-01", "9.2x"), RawReason::BadValue},
      {"cut_short", good.substr(0, good.size() - 30), RawReason::BadValue},
      {"more_points_claimed", replaced("No. Points: 4", "No. Points: 5"), RawReason::BadValue},
  };
  for (const Case& c : cases) {
    RawData data;
    const auto error = ReadRaw(c.text, data);
    ASSERT_TRUE(error.has_value()) << c.name;
    EXPECT_EQ(error->reason, c.reason) << c.name;
  }
}

}  // namespace
}  // namespace quenmar::spice
