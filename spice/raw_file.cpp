/*
 * Parses an ngspice ASCII raw file held wholly in memory into RawData: header keys up to
 * "Variables:", then one "index name type" line per variable, then "Values:" and the points. Lines
 * hands out lines without their endings and counts them, so each RawError carries the line where
 * reading stopped. Words, Count and Number split fields and convert them. The value section is
 * read as one stream of words, so a point's index and values may be spread over lines in any way.
 * data is reset first, and on an error it keeps whatever was read before it.
 */
#include "spice/raw_file.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace quenmar::spice {

namespace {

// Compares byte by byte, ignoring case, so "TIME" matches "time"; names of different lengths never
// match.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Reads the text line by line, counting them.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  // Returns false only once the text is used up. A final '\n' yields no empty last line, because
  // pos_ then equals the size. A CR before the LF is dropped, so CRLF files read like LF files.
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', pos_);
    line = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    // After Next, number_ is the 1-based number of the line just returned; before the first call
    // it is zero.
    ++number_;
    return true;
  }
  std::size_t number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t number_ = 0;
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The words of a line, split at blanks and tabs.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    const std::size_t start = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// from_chars must consume the whole word: "1.5e-3" gives 0.0015, but "1.5V" fails, and so does a
// leading '+'.
std::optional<double> Number(std::string_view s) {
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// After trimming, only a bare unsigned decimal is accepted, so "3" and " 3 " pass while "-1" and
// "3x" give nullopt.
std::optional<std::size_t> Count(std::string_view s) {
  std::size_t v = 0;
  s = Trim(s);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

// The first matching name wins. The span views this object's own column and stays valid only while
// the RawData is left unchanged.
std::optional<std::span<const double>> RawData::Find(std::string_view name) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameName(names[i], name)) return std::span<const double>(columns[i]);
  return std::nullopt;
}

std::optional<RawError> ReadRaw(std::string_view text, RawData& data) {
  data = {};
  Lines lines(text);
  std::string_view line;
  std::optional<std::size_t> variables, points;
  bool listed = false;
  while (lines.Next(line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    // Only a Flags line lacking "real", such as one reading "complex", stops the read. A file with
    // no Flags line is accepted.
    if (key == "Flags" && value.find("real") == std::string_view::npos)
      return RawError{RawReason::NotReal, lines.number()};
    // A malformed count becomes nullopt, which the check after the loop reports as NoHeader. If a
    // key repeats, its last value is kept.
    if (key == "No. Variables") variables = Count(value);
    if (key == "No. Points") points = Count(value);
    if (key == "Variables") {
      listed = true;
      // Stopping here leaves the reader positioned so that the variable list starts at the next
      // line.
      break;
    }
  }
  // The reported line is the last one read, which is the end of the text when "Variables:" never
  // appears.
  if (!listed || !variables || !points || *variables == 0) return RawError{RawReason::NoHeader, lines.number()};

  for (std::size_t v = 0; v < *variables; ++v) {
    const auto words = lines.Next(line) ? Words(line) : std::vector<std::string_view>{};
    // Indices must follow the order, so the first line starts with "0" and the next with "1". A
    // third word (the type) is required but not used. A missing line yields no words and so
    // BadVariable.
    if (words.size() < 3 || Count(words[0]) != v) return RawError{RawReason::BadVariable, lines.number()};
    data.names.emplace_back(words[1]);
  }
  if (!lines.Next(line) || Trim(line) != "Values:") return RawError{RawReason::NoHeader, lines.number()};

  // Each point: its index and its first value on one line, the other values
  // on a line each. The words are taken in turn, whatever the lines.
  data.columns.assign(*variables, {});
  for (auto& c : data.columns) c.reserve(*points);
  std::size_t word = 0;  // position within the point: 0 the index, then the values
  // With 3 variables each point takes 4 words: the index, then one value each for columns 0, 1 and
  // 2.
  const std::size_t perPoint = *variables + 1;
  std::size_t done = 0;
  while (done < *points && lines.Next(line)) {
    for (std::string_view w : Words(line)) {
      if (word == 0) {
        // A word that is not a count gives nullopt, which never equals done, so it fails here as
        // well.
        if (Count(w) != done) return RawError{RawReason::BadValue, lines.number()};
      } else {
        const auto v = Number(w);
        if (!v) return RawError{RawReason::BadValue, lines.number()};
        data.columns[word - 1].push_back(*v);
      }
      if (++word == perPoint) {
        word = 0;
        ++done;
      }
    }
  }
  // Reports both a file with fewer points than declared and a point cut off partway, where word
  // has not returned to 0.
  if (done != *points || word != 0) return RawError{RawReason::BadValue, lines.number()};
  return std::nullopt;
}

}  // namespace quenmar::spice
