#include "common/format.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quenmar::common
