// What the headless calculator prints after a run: every field of the record
// as the window would show it, then the tooltips and messages of the run.
#pragma once

#include <string>
#include <string_view>

#include "calc/calculation.h"
#include "calc/record.h"

namespace quenmar {

// Lines "key = text": the persisted keys in project-file order (selectors as
// integers), the core data, the results, then "tooltip.<id> = text" for each
// tooltip the run set and "message = text" for each message. A "\" in a text
// is written "\\", a line feed "\n" and a carriage return "\r", so every entry
// stays on one line.
std::string FormatRunText(const DesignRecord& record, const CalcOutcome& outcome);

// The same content as one JSON object: field keys with string values
// (selectors as numbers), "tooltips": [{"id": n, "text": "..."}...] and
// "messages": ["..."]. Bytes that are not valid UTF-8 become U+FFFD.
std::string FormatRunJson(const DesignRecord& record, const CalcOutcome& outcome);

// JSON string literal (quotes included) of a UTF-8 text.
std::string JsonString(std::string_view text);

}  // namespace quenmar
