#include "cli/clamper_run.h"

namespace quenmar {

ClamperRun RunClamperAsOpened(ClamperFields fields) {
  ClamperRun run{std::move(fields), {}};
  ApplyClampMode(run.fields);
  if (auto message = CalcParasitics(run.fields, false)) run.messages.push_back(std::move(*message));
  if (auto message = CalcClamp(run.fields)) run.messages.push_back(std::move(*message));
  return run;
}

ClamperRun OpenClamper(const DesignRecord& design, bool reverse) {
  ClamperFields fields;
  fields.mode = reverse ? 1 : 0;
  CopyDesignIn(design, fields);
  return RunClamperAsOpened(std::move(fields));
}

const ClampFieldInfo* FindClampInput(std::string_view name) {
  for (const ClampFieldInfo& info : ClampFields())
    if (IsClampInput(info.field) && info.symbol == name) return &info;
  return nullptr;
}

std::string ClampInputNames() {
  std::string names;
  for (const ClampFieldInfo& info : ClampFields()) {
    if (!IsClampInput(info.field)) continue;
    if (!names.empty()) names += ", ";
    names += info.symbol;
  }
  return names;
}

}  // namespace quenmar
