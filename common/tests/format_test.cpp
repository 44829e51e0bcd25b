#include "common/format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quenmar::common {
namespace {

// A value that rounds to zero loses its sign; every other value is written
// as "%.Nf" writes it (the expected texts are printf's).
TEST(UnsignedZeroFixed, DropsTheSignOfAZeroOnly) {
  struct Case {
    double value;
    int decimals;
    std::string text;
  };
  const Case cases[] = {
      {-0.04, 1, "0.0"},   // printf: "-0.0"
      {-0.0, 0, "0"},      // printf: "-0"
      {-0.0004, 3, "0.000"},
      {-0.06, 1, "-0.1"},  // rounds away from zero: the sign stays
      {-2.5, 0, "-2"},     // a tie by the binary value, as printf
      {12.345, 1, "12.3"},
      {1e60, 1, "999999999999999949387135297074018866963645011013410073083904.0"},  // beyond a short buffer
  };
  for (const Case& c : cases) EXPECT_EQ(UnsignedZeroFixed(c.value, c.decimals), c.text) << c.value;
}

// A number after a prefix and before a suffix, at every place in the text's
// room: written after the prefix while there is room for the fast way, the
// general way near the end; the texts are printf's either way.
TEST(FixedText, ANumberAfterAnyPrefixReadsAsPrintfWritesIt) {
  const double values[] = {0.0, -1.5, 0.38532, 151.0, 12345.678, 1e15 + 0.3, 1e300};
  for (std::size_t prefix = 0; prefix <= 470; prefix += 47) {
    const std::string head(prefix, 'x');
    for (double v : values) {
      char expected[1024];
      std::snprintf(expected, sizeof expected, "%s%.3f A", head.c_str(), v);
      const FixedText text(head, v, 3, " A");
      const std::string whole = expected;
      if (whole.size() <= 480) {
        EXPECT_EQ(text.view(), whole) << prefix << " / " << v;
      } else {  // beyond the room a piece is left out whole, never cut
        EXPECT_TRUE(std::string_view(whole).starts_with(text.view()) || text.view() == head + " A") << text.view();
      }
    }
  }
}

}  // namespace
}  // namespace quenmar::common
