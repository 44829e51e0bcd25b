// What the headless calculator prints after a run: every field of the record
// as the window would show it, then the tooltips and messages of the run.
#pragma once

#include <string>
#include <string_view>

#include "present/calculation.h"
#include "record/record.h"
#include "cli/clamper_run.h"

namespace quenmar::cli {

// Lines "key = text": the persisted keys in project-file order (selectors as
// integers), the core data, the results, then "tooltip.<id> = text" for each
// tooltip the run set and "message = text" for each message. A "\" in a text
// is written "\\", a line feed "\n" and a carriage return "\r", so every entry
// stays on one line.
//
// After them, when asked for: "name.sav = ..." and "name.txt = ..." (the
// proposed file names of the design), then the clamper as FormatClamperText.
struct RunExtras {
  bool names = false;
  const ClamperRun* clamper = nullptr;
};
std::string FormatRunText(const record::DesignRecord& record, const present::CalcOutcome& outcome,
                          const RunExtras& extras = {});

// The same content as one JSON object: field keys with string values
// (selectors as numbers), "tooltips": [{"id": n, "text": "..."}...] and
// "messages": ["..."]. Bytes that are not valid UTF-8 become U+FFFD. The
// extras follow as "names": {".sav": "...", ".txt": "..."} and "clamper".
std::string FormatRunJson(const record::DesignRecord& record, const present::CalcOutcome& outcome,
                          const RunExtras& extras = {});

// "clamper.<name> = text" for every clamper field in window order (inputs by
// symbol, results and captions by control id), then "clamper.message = text"
// for each message; escaped as the run's lines.
std::string FormatClamperText(const ClamperRun& run);

// {"clamper": {"<name>": "text", ..., "messages": ["..."]}}
std::string FormatClamperJson(const ClamperRun& run);

// JSON number: the shortest text that reads back as the same double; null
// for what JSON cannot hold (infinities, NaN), so that no output is invalid.
std::string JsonNumber(double value);

// JSON string literal (quotes included) of a UTF-8 text.
std::string JsonString(std::string_view text);

}  // namespace quenmar::cli
