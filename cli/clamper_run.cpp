/*
 * Runs the clamper calculations without a window, either on given fields or after copying a design
 * in, and finds clamp inputs by their symbols.
 */
#include "cli/clamper_run.h"

namespace quenmar::cli {

ClamperRun RunClamperAsOpened(clamper::ClamperFields fields) {
  ClamperRun run{std::move(fields), {}};
  clamper::ApplyClampMode(run.fields);
  // A message from the parasitics does not stop the clamp step. Messages are kept in step order.
  if (auto message = clamper::CalcParasitics(run.fields, false)) run.messages.push_back(std::move(*message));
  if (auto message = clamper::CalcClamp(run.fields)) run.messages.push_back(std::move(*message));
  return run;
}

ClamperRun OpenClamper(const record::DesignRecord& design, bool reverse) {
  clamper::ClamperFields fields;
  // The mode is set before the design is copied in and the opening runs.
  fields.mode = reverse ? 1 : 0;
  clamper::CopyDesignIn(design, fields);
  return RunClamperAsOpened(std::move(fields));
}

const clamper::ClampFieldInfo* FindClampInput(std::string_view name) {
  for (const clamper::ClampFieldInfo& info : clamper::ClampFields())
    if (clamper::IsClampInput(info.field) && info.symbol == name) return &info;
  return nullptr;
}

std::string ClampInputNames() {
  std::string names;
  for (const clamper::ClampFieldInfo& info : clamper::ClampFields()) {
    if (!clamper::IsClampInput(info.field)) continue;
    if (!names.empty()) names += ", ";
    names += info.symbol;
  }
  return names;
}

}  // namespace quenmar::cli
