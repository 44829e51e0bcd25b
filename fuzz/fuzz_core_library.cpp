// The core library operations on arbitrary library texts: listing, lookup of
// every key of every name, appending and removing.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/text_file.h"
#include "cores/core_library.h"

namespace {

// Stops the run on a broken property, naming it, so that libFuzzer keeps the input.
#define Check(condition) \
  ((condition) ? void() : (std::fputs("failed: " #condition "\n", stderr), std::abort()))

constexpr const char* kKeys[] = {"OD", "ID", "H", "Ae", "le"};

bool HasAny(const std::string& s, const char* chars) { return s.find_first_of(chars) != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  quenmar::cores::CoreRecord core;
  for (std::string* field : {&core.name, &core.OD, &core.ID, &core.H, &core.Ae, &core.le})
    *field = quenmar::common::Cp1251ToUtf8(in.ConsumeRandomLengthString(24));
  const std::string prefix = quenmar::common::Cp1251ToUtf8(in.ConsumeRandomLengthString(8));
  // The file's bytes, converted as loading does.
  quenmar::cores::CoreLibrary library("unused-by-the-fuzzer.txt");
  library.SetText(quenmar::common::Cp1251ToUtf8(in.ConsumeRemainingBytesAsString()));

  const auto names = library.GetNames();
  for (const std::string& name : names) {
    for (const char* key : kKeys) {
      // A value stops at a control character or a non-ASCII byte and has its
      // decimal comma turned into a point.
      for (unsigned char c : library.GetValue(name, key)) Check(c > 0x0D && c < 0x80 && c != ',');
    }
  }
  const auto sorted = quenmar::cores::SortedNames(names);
  Check(sorted.size() == names.size());
  const int index = quenmar::cores::SavedCoreIndex(sorted, prefix);
  Check(index >= -1 && index < static_cast<int>(sorted.size()));

  const std::string before = library.Text();
  const bool added = library.AddCore(core).ok();
  if (HasAny(core.name, "[]\r\n") || HasAny(core.OD + core.ID + core.H + core.Ae + core.le, "[\r\n")) {
    Check(!added);
  }
  if (added) {
    const std::string block = "[" + core.name + "]\r\nOD = " + core.OD + "\r\nID = " + core.ID + "\r\nH  = " +
                              core.H + "\r\nAe = " + core.Ae + "\r\nle = " + core.le + "\r\n\r\n";
    // A text whose last line lacks its end gets one, so the header starts a line.
    const bool lineEnded = before.empty() || before.back() == '\r' || before.back() == '\n';
    Check(library.Text() == before + (lineEnded ? "" : "\r\n") + block);
    Check(library.GetNames().back() == core.name || before.find('[') != std::string::npos);
  } else {
    Check(library.Text() == before);
  }

  for (const std::string& name : library.GetNames()) {
    const std::size_t length = library.Text().size();
    library.RemoveCore(name);
    Check(library.Text().size() <= length);
  }
  return 0;
}
