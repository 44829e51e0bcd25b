/*
 * Formats the result of a design run in one of two forms: "key = value" lines or one JSON object.
 * Both start with every printed field in one fixed order, with persisted fields, then core data,
 * then results, taken from the design record. Next come the tooltips and the messages, and, when
 * RunExtras asks for them, the proposed file names and the clamper's fields and messages.
 * JsonNumber and JsonString are the JSON helpers the rank and ring writers also use. JsonObject
 * handles commas and indents for the nested "values" object, which is written only when the
 * solution succeeded.
 */
#include "cli/run_output.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "project/project_file.h"
#include "ui/ids/window_ids.h"

namespace quenmar::cli {

namespace {

std::string IntText(long long value) {
  // 24 chars hold any long long: up to 19 digits and a sign.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

// A clamper field outside the window: an input by its symbol, a result or
// caption by the control that shows it.
std::string ClampName(const clamper::ClampFieldInfo& info) {
  // Clamper inputs are keyed by their symbol; results and captions are keyed by the number of the
  // window control that shows them.
  return clamper::IsClampInput(info.field) ? std::string(info.symbol) : IntText(ui::ClampControl(info.field));
}

// The fields printed, in order: persisted, core data, results.
template <typename Visit>
void ForEachPrintedField(Visit&& visit) {
  // The order of the groups fixes the order of the output lines and members, in text and JSON
  // alike.
  for (auto group : {record::PersistedFields(), record::CoreDataFields(), record::ResultFields()})
    for (const record::FieldInfo& info : group) visit(info);
}

std::string FieldText(const record::DesignRecord& record, const record::FieldInfo& info) {
  // Selector fields print as their integer index; every other field prints as the text the record
  // stores.
  if (info.kind == record::FieldKind::Selector) return IntText(record.Selector(info.field));
  return record[info.field];
}

// Keeps each value on one output line. The backslash is doubled, so a real line break ("\n") and a
// literal backslash-n ("\\n") stay distinguishable.
void AppendLineEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

void AppendLine(std::string& out, std::string_view key, std::string_view text) {
  out += key;
  out += " = ";
  AppendLineEscaped(out, text);
  out += '\n';
}

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  std::size_t len;
  std::uint32_t cp;
  if (b0 < 0x80) return 1;
  // The lead byte fixes the length. C0, C1 and F5 to FF are refused at once. For E2 82 AC the
  // value is 0x2, then 0x82, then 0x20AC, with length 3.
  if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0F; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07; }
  else return 0;
  // A sequence cut off by the end of the text counts as invalid, not as a short character.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

// The proposed file names printed with --names.
constexpr std::string_view kNameExtensions[] = {".sav", ".txt"};

// One line per extension, "name.sav = …" and "name.txt = …".
void AppendNamesText(std::string& out, const record::DesignRecord& record) {
  for (std::string_view ext : kNameExtensions)
    AppendLine(out, "name" + std::string(ext), project::MakeDesignFileName(record, ext));
}

void AppendClamperText(std::string& out, const ClamperRun& run) {
  for (const clamper::ClampFieldInfo& info : clamper::ClampFields())
    AppendLine(out, "clamper." + ClampName(info), run.fields[info.field]);
  // Each clamper message gets its own "clamper.message" line, so messages keep their order.
  for (const std::string& message : run.messages) AppendLine(out, "clamper.message", message);
}

// JSON array of texts whose items sit at indent + 2 spaces.
void AppendJsonTexts(std::string& out, const std::vector<std::string>& texts, std::string_view indent) {
  // An empty list closes on the same line as "[]"; otherwise the closing bracket goes on its own
  // line at indent.
  out += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    out += indent;
    out += "  ";
    out += JsonString(texts[i]);
  }
  if (!texts.empty()) {
    out += '\n';
    out += indent;
  }
  out += ']';
}

// The member "names": {...} at two spaces, without a line end.
void AppendNamesJson(std::string& out, const record::DesignRecord& record) {
  out += "  \"names\": {";
  bool first = true;
  for (std::string_view ext : kNameExtensions) {
    out += first ? "\n    " : ",\n    ";
    first = false;
    out += JsonString(ext) + ": " + JsonString(project::MakeDesignFileName(record, ext));
  }
  out += "\n  }";
}

// The member "clamper": {...} at two spaces, without a line end.
void AppendClamperJson(std::string& out, const ClamperRun& run) {
  out += "  \"clamper\": {\n";
  for (const clamper::ClampFieldInfo& info : clamper::ClampFields())
    out += "    " + JsonString(ClampName(info)) + ": " + JsonString(run.fields[info.field]) + ",\n";
  out += "    \"messages\": ";
  AppendJsonTexts(out, run.messages, "    ");
  out += "\n  }";
}

// The members of one JSON object, one per line at the given indent.
class JsonObject {
 public:
  // Writes '{' at once. The members follow, and Close must be called once after the last one.
  // first_ decides whether a member is preceded by a comma.
  JsonObject(std::string& out, std::string_view indent) : out_(out), indent_(indent) {
    out_ += '{';
  }
  JsonObject& Number(std::string_view key, double v) { return Raw(key, JsonNumber(v)); }
  JsonObject& Raw(std::string_view key, std::string_view text) {
    Key(key);
    out_ += text;
    return *this;
  }
  // The opening of a nested value: its text follows.
  std::string& Key(std::string_view key) {
    out_ += first_ ? "\n" : ",\n";
    first_ = false;
    out_ += indent_;
    out_ += "  \"";
    out_ += key;
    out_ += "\": ";
    return out_;
  }
  void Close() {
    // An object with no members closes as "{", a line end, the indent and "}".
    out_ += '\n';
    out_ += indent_;
    out_ += '}';
  }

 private:
  std::string& out_;
  std::string indent_;
  bool first_ = true;
};

// {"min": ..., "nom": ..., "max": ...} on one line.
template <class Get>
std::string PointsJson(const calc::DesignResult& r, Get get) {
  // Reads the same quantity at the minimum, nominal and maximum supply points.
  return "{\"min\": " + JsonNumber(get(r.At(calc::SupplyPoint::Min))) +
         ", \"nom\": " + JsonNumber(get(r.At(calc::SupplyPoint::Nom))) +
         ", \"max\": " + JsonNumber(get(r.At(calc::SupplyPoint::Max))) + "}";
}

void AppendValuesJson(std::string& out, const calc::DesignResult& r) {
  JsonObject v(out, "  ");
  // AL is multiplied by 1000 to the nH that the key names. Cmin is optional and becomes null when
  // absent.
  v.Raw("bus_V", PointsJson(r, [](const calc::OperatingPoint& p) { return p.bus; }))
      .Number("input_energy_uJ", r.energy)
      .Number("skin_depth_mm", r.skinDepth)
      .Number("L1_target_uH", r.L1target)
      .Number("H_A_per_m", r.H)
      .Number("mu_eff", r.mu)
      .Number("AL_nH", 1000 * r.AL)
      .Number("N1", r.N1)
      .Number("L1_uH", r.L1)
      .Number("reflected_V", r.reflected)
      .Number("spike_V", r.spike)
      .Number("switch_drop_V", r.switchDrop)
      .Raw("duty", PointsJson(r, [](const calc::OperatingPoint& p) { return p.duty; }))
      .Raw("continuity", PointsJson(r, [](const calc::OperatingPoint& p) { return p.continuity; }))
      .Raw("Ipk_A", PointsJson(r, [](const calc::OperatingPoint& p) { return p.Ipk; }))
      .Raw("Iin_A", PointsJson(r, [](const calc::OperatingPoint& p) { return p.Iin; }))
      .Raw("I1rms_A", PointsJson(r, [](const calc::OperatingPoint& p) { return p.I1rms; }))
      .Number("Bac_T", r.Bac)
      .Number("Bpk_T", r.Bpk)
      .Number("core_loss_W", r.coreLoss)
      .Raw("Cmin_uF", r.Cmin ? JsonNumber(*r.Cmin) : "null");
  v.Key("primary") += "{\"wire_mm\": " + JsonNumber(r.primaryWire.diameter) +
                      ", \"strands\": " + JsonNumber(r.primaryWire.strands) +
                      ", \"J_A_per_mm2\": " + JsonNumber(r.J1) + "}";
  std::string& list = v.Key("secondaries");
  list += '[';
  bool first = true;
  // Only used secondaries are listed, and "row" keeps the 1-based position: with secondaries 1 and
  // 3 used, the rows are 1 and 3.
  for (std::size_t k = 0; k < calc::kSecondaryCount; ++k) {
    const calc::SecondaryResult& s = r.secondaries[k];
    if (!s.used) continue;
    list += first ? "\n" : ",\n";
    first = false;
    list += "      {\"row\": " + IntText(static_cast<long long>(k) + 1) +
            ", \"N\": " + JsonNumber(s.N) + ", \"wire_mm\": " + JsonNumber(s.wire.diameter) +
            ", \"strands\": " + JsonNumber(s.wire.strands) +
            ", \"Irms_A\": " + JsonNumber(s.Irms) + ", \"Ic_A\": " + JsonNumber(s.Ic) +
            ", \"J_A_per_mm2\": " + JsonNumber(s.J) + ", \"Uout_V\": " + JsonNumber(s.Uout) +
            ", \"Urev_V\": " + JsonNumber(s.Urev) + "}";
  }
  // With no used secondaries the array is written as "[]" on one line.
  list += first ? "]" : "\n    ]";
  v.Number("Kw", r.Kw);
  v.Close();
}

}  // namespace

std::string JsonNumber(double value) {
  // JSON has no NaN or infinity, so non-finite values become null.
  if (!std::isfinite(value)) return "null";
  char buf[32];
  // std::to_chars writes the shortest text that reads back as the same double, with "." regardless
  // of locale; 32 chars are enough for that form.
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string JsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t len = Utf8SequenceLength(text, i);
      // An invalid byte is replaced by U+FFFD and only that single byte is skipped, so the next
      // byte is tried as a new lead byte.
      if (len == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD
        ++i;
      } else {
        out.append(text.substr(i, len));
        i += len;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

std::string FormatRunText(const record::DesignRecord& record, const present::CalcOutcome& outcome,
                          const RunExtras& extras) {
  std::string out;
  out.reserve(4096);
  ForEachPrintedField([&](const record::FieldInfo& info) { AppendLine(out, info.key, FieldText(record, info)); });
  for (const auto& [tip, text] : outcome.tooltips)
    for (int id : ui::TipRegions(tip)) AppendLine(out, "tooltip." + IntText(id), text);
  for (const std::string& message : outcome.messages) AppendLine(out, "message", message);
  if (extras.names) AppendNamesText(out, record);
  if (extras.clamper != nullptr) AppendClamperText(out, *extras.clamper);
  return out;
}

std::string FormatRunJson(const record::DesignRecord& record, const present::CalcOutcome& outcome,
                          const RunExtras& extras) {
  std::string out;
  out.reserve(6144);
  out += "{\n";
  ForEachPrintedField([&](const record::FieldInfo& info) {
    out += "  ";
    out += JsonString(info.key);
    out += ": ";
    out += info.kind == record::FieldKind::Selector ? IntText(record.Selector(info.field))
                                            : JsonString(record[info.field]);
    // Every field line ends with a comma because the "tooltips" member always follows.
    out += ",\n";
  });
  out += "  \"tooltips\": [";
  bool first = true;
  for (const auto& [tip, text] : outcome.tooltips) {
    for (int id : ui::TipRegions(tip)) {
      out += first ? "\n" : ",\n";
      first = false;
      out += "    {\"id\": " + IntText(id) + ", \"text\": " + JsonString(text) + "}";
    }
  }
  // No tooltips gives "[]," on the same line.
  out += first ? "],\n" : "\n  ],\n";
  out += "  \"messages\": ";
  AppendJsonTexts(out, outcome.messages, "  ");
  out += ",\n  \"values\": ";
  if (outcome.solution.ok())
    AppendValuesJson(out, outcome.solution.result());
  else
    out += "null";
  if (extras.names) {
    // The member before has no line end, so each optional member starts with ",\n".
    out += ",\n";
    AppendNamesJson(out, record);
  }
  if (extras.clamper != nullptr) {
    out += ",\n";
    AppendClamperJson(out, *extras.clamper);
  }
  out += "\n}\n";
  return out;
}

std::string FormatClamperText(const ClamperRun& run) {
  std::string out;
  // The text lines of the clamper alone, without the design fields.
  AppendClamperText(out, run);
  return out;
}

std::string FormatClamperJson(const ClamperRun& run) {
  std::string out = "{\n";
  // The clamper member wrapped in its own top-level object.
  AppendClamperJson(out, run);
  out += "\n}\n";
  return out;
}

}  // namespace quenmar::cli
