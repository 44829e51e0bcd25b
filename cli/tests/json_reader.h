// A small strict JSON reader for the tests: enough to prove that the output
// parses and to read its values back. Any syntax error gives kind Invalid.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenmar::cli {

// Holds any JSON kind in one struct, with only the fields for its kind filled: text for String,
// Number and Bool, items for Array, and members for Object. Members keep their source order, and
// duplicate keys are all kept.
struct JsonValue {
  enum Kind { Invalid, Null, Bool, Number, String, Array, Object };
  Kind kind = Invalid;
  std::string text;  // decoded string, or the literal of a number / bool
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  // Searches the members in order and returns the first match. A missing key, or a value that is
  // not an object, yields a static default of kind Invalid, so chained lookups such as
  // v.Member("a").Member("b") stay valid.
  const JsonValue& Member(std::string_view key) const {
    static const JsonValue kMissing;
    for (const auto& [k, v] : members)
      if (k == key) return v;
    return kMissing;
  }
};

namespace json_detail {

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  // Parses exactly one value and then allows only whitespace after it. Any failure or trailing
  // text, as in "1 2", returns a default value of kind Invalid.
  JsonValue Document() {
    JsonValue v = Value(0);
    Space();
    if (!ok_ || i_ != s_.size()) return {};
    return v;
  }

 private:
  void Space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  // Skips whitespace before matching, so separators and closing brackets may have spaces around
  // them.
  bool Eat(char c) {
    Space();
    if (i_ < s_.size() && s_[i_] == c) { ++i_; return true; }
    return false;
  }
  // ok_ stays false once set; each caller checks it after a nested parse and unwinds with Fail in
  // turn.
  JsonValue Fail() { ok_ = false; return {}; }

  JsonValue Value(int depth) {
    // The depth counter bounds recursion, so input nested deeper than 64 levels fails instead of
    // growing the stack.
    if (depth > 64) return Fail();
    Space();
    if (i_ >= s_.size()) return Fail();
    const char c = s_[i_];
    JsonValue v;
    if (c == '{') {
      ++i_;
      v.kind = JsonValue::Object;
      // An immediate '}' gives an empty object. A trailing comma, as in {"a":1,}, fails because
      // StringValue then meets '}'.
      if (Eat('}')) return v;
      do {
        Space();
        JsonValue key = StringValue();
        if (!ok_ || !Eat(':')) return Fail();
        JsonValue member = Value(depth + 1);
        if (!ok_) return Fail();
        v.members.emplace_back(std::move(key.text), std::move(member));
      } while (Eat(','));
      if (!Eat('}')) return Fail();
      return v;
    }
    if (c == '[') {
      ++i_;
      v.kind = JsonValue::Array;
      if (Eat(']')) return v;
      do {
        v.items.push_back(Value(depth + 1));
        if (!ok_) return Fail();
      } while (Eat(','));
      if (!Eat(']')) return Fail();
      return v;
    }
    if (c == '"') return StringValue();
    // Literals match by prefix only, so "trueX" reads true and Document then rejects the leftover
    // X.
    for (auto [word, kind] : {std::pair{std::string_view("true"), JsonValue::Bool},
                              std::pair{std::string_view("false"), JsonValue::Bool},
                              std::pair{std::string_view("null"), JsonValue::Null}}) {
      if (s_.substr(i_, word.size()) == word) {
        i_ += word.size();
        v.kind = kind;
        v.text = word;
        return v;
      }
    }
    // Any other leading character is tried as a number, and NumberValue fails if it is not '-' or
    // a digit.
    return NumberValue();
  }

  JsonValue NumberValue() {
    const std::size_t start = i_;
    auto digits = [&] {
      const std::size_t d = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      return i_ > d;
    };
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    // A leading zero takes no further digits, so "01" stops after "0" and the "1" is left over,
    // which makes the parse fail.
    if (i_ < s_.size() && s_[i_] == '0') ++i_;
    else if (!digits()) return Fail();
    // A fraction or an exponent needs at least one digit, so "1." and "1e" fail.
    if (i_ < s_.size() && s_[i_] == '.') { ++i_; if (!digits()) return Fail(); }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!digits()) return Fail();
    }
    JsonValue v;
    v.kind = JsonValue::Number;
    // Keeps the literal as written, e.g. "-1.5e3", without converting it.
    v.text = std::string(s_.substr(start, i_ - start));
    return v;
  }

  // Encodes a code point as one to four UTF-8 bytes; for example 0xE9 gives 0xC0|(0xE9>>6)=0xC3,
  // then 0x80|(0xE9&0x3F)=0xA9.
  static void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Reads exactly four hex digits, most significant first. It fails if fewer than four characters
  // remain or any of them is not hex.
  bool Hex4(std::uint32_t& cp) {
    if (i_ + 4 > s_.size()) return false;
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[i_++];
      cp <<= 4;
      if (h >= '0' && h <= '9') cp |= static_cast<std::uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') cp |= static_cast<std::uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') cp |= static_cast<std::uint32_t>(h - 'A' + 10);
      else return false;
    }
    return true;
  }

  JsonValue StringValue() {
    if (i_ >= s_.size() || s_[i_] != '"') return Fail();
    ++i_;
    JsonValue v;
    v.kind = JsonValue::String;
    while (true) {
      if (i_ >= s_.size()) return Fail();
      const unsigned char c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return v;
      if (c < 0x20) return Fail();  // raw control characters are not allowed
      if (c != '\\') { v.text += static_cast<char>(c); continue; }
      if (i_ >= s_.size()) return Fail();
      const char e = s_[i_++];
      switch (e) {
        case '"': v.text += '"'; break;
        case '\\': v.text += '\\'; break;
        case '/': v.text += '/'; break;
        case 'b': v.text += '\b'; break;
        case 'f': v.text += '\f'; break;
        case 'n': v.text += '\n'; break;
        case 'r': v.text += '\r'; break;
        case 't': v.text += '\t'; break;
        case 'u': {
          std::uint32_t cp;
          if (!Hex4(cp)) return Fail();
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low;
            if (!(Eat('\\') && i_ < s_.size() && s_[i_++] == 'u' && Hex4(low)) || low < 0xDC00 ||
                low > 0xDFFF)
              return Fail();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return Fail();
          }
          AppendUtf8(v.text, cp);
          break;
        }
        default: return Fail();
      }
    }
  }

  // The reader only views the input, so the text must outlive it; the returned values hold their
  // own copies.
  std::string_view s_;
  std::size_t i_ = 0;
  bool ok_ = true;
};

}  // namespace json_detail

inline JsonValue ParseJson(std::string_view text) { return json_detail::Reader(text).Document(); }

}  // namespace quenmar::cli
