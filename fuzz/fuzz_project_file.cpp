// Project file bytes -> record -> composed file: nothing may crash, the
// composed file keeps its fixed shape, and whatever a file brought into the
// record reads back unchanged from the file composed of it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "record/record.h"
#include "project/project_file.h"
#include "project/text_report.h"

namespace {

// Stops the run on a broken property, naming it, so that libFuzzer keeps the input.
#define Check(condition) \
  ((condition) ? void() : (std::fputs("failed: " #condition "\n", stderr), std::abort()))

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t p = text.find(part); p != std::string_view::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quenmar::record::DesignRecord record;
  quenmar::project::ApplyProjectText(bytes, record);
  // A file without the design section, which ReadProjectFile refuses, is
  // one the reader would take nothing from: every field empty.
  if (!quenmar::project::HasDesignSection(bytes)) {
    for (const quenmar::record::FieldInfo& f : quenmar::record::PersistedFields()) {
      if (f.kind == quenmar::record::FieldKind::Selector)
        Check(record.Selector(f.field) == 0);
      else if (f.field != quenmar::record::Field::core)
        Check(record[f.field].empty());
    }
    Check(record[quenmar::record::Field::coreToSelect].empty());
  }
  record[quenmar::record::Field::core] = record[quenmar::record::Field::coreToSelect];

  const std::string composed = quenmar::project::ComposeProjectFile(record);
  Check(composed.rfind("[INI_DATA]\r\n", 0) == 0);
  Check(Count(composed, "\r\n") == 42 && Count(composed, "\r") == 42 && Count(composed, "\n") == 42);
  Check(composed.size() >= 2 && composed.compare(composed.size() - 2, 2, "\r\n") == 0);

  quenmar::record::DesignRecord again;
  quenmar::project::ApplyProjectText(composed, again);
  for (const quenmar::record::FieldInfo& f : quenmar::record::PersistedFields()) {
    if (f.kind == quenmar::record::FieldKind::Selector)
      Check(again.Selector(f.field) == record.Selector(f.field));
    else if (f.field == quenmar::record::Field::core)
      Check(again[quenmar::record::Field::coreToSelect] == record[quenmar::record::Field::core]);
    else
      Check(again[f.field] == record[f.field]);
  }

  (void)quenmar::project::MakeDesignFileName(record, ".sav");
  (void)quenmar::project::ComposeTextReport(record);
  return 0;
}
