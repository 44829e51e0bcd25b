// The simulator's results as ngspice writes them in an ASCII raw file: a
// header, the variables' names, then each point's values in turn.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenmar::spice {

struct RawData {
  std::vector<std::string> names;            // as written, "time" first for a transient
  std::vector<std::vector<double>> columns;  // by variable, one value per point

  // The column of a variable (names compare without regard to case).
  std::optional<std::span<const double>> Find(std::string_view name) const;
  std::size_t Points() const { return columns.empty() ? 0 : columns.front().size(); }
};

enum class RawReason : std::uint8_t {
  NoHeader,     // not a raw file: no "No. Variables:" / "No. Points:" / "Variables:"
  NotReal,      // complex or other data a transient does not make
  BadVariable,  // a line of the variable list is not "index name type"
  BadValue,     // a value is not a number, or a point is incomplete
};

struct RawError {
  RawReason reason;
  std::size_t line = 0;  // 1-based, where it was found
};

// The one plot of the text; an error when it is not an ASCII raw file of real values.
std::optional<RawError> ReadRaw(std::string_view text, RawData& data);

}  // namespace quenmar::spice
