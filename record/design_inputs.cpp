#include "record/design_inputs.h"

#include <utility>

#include "record/number_rule.h"

namespace quenmar::record {
namespace {

// The typed input behind each number field of the main window; the rows of
// the secondaries follow their first row's field (U21, U22 ... U25).
constexpr std::pair<Field, double calc::DesignInputs::*> kDesignNumbers[] = {
    {Field::Umin, &calc::DesignInputs::supplyMin},
    {Field::Unom, &calc::DesignInputs::supplyNom},
    {Field::Umax, &calc::DesignInputs::supplyMax},
    {Field::F, &calc::DesignInputs::frequency},
    {Field::Umirror, &calc::DesignInputs::reflectedVoltage},
    {Field::Utrmax, &calc::DesignInputs::switchRating},
    {Field::j, &calc::DesignInputs::currentDensity},
    {Field::Rds, &calc::DesignInputs::switchRds},
    {Field::Unas, &calc::DesignInputs::switchSaturation},
    {Field::Iccm, &calc::DesignInputs::continuityPercent},
    {Field::d11, &calc::DesignInputs::primaryWireDiameter},
};
constexpr std::pair<Field, double calc::SecondaryInput::*> kSecondaryNumbers[] = {
    {Field::U21, &calc::SecondaryInput::voltage},
    {Field::I21, &calc::SecondaryInput::current},
    {Field::Ud1, &calc::SecondaryInput::diodeDrop},
    {Field::d21, &calc::SecondaryInput::wireDiameter},
};
// The core data the calculation reads (An and Ve it writes).
constexpr std::pair<Field, double calc::CoreDimensions::*> kCoreNumbers[] = {
    {Field::OD, &calc::CoreDimensions::OD}, {Field::ID, &calc::CoreDimensions::ID},
    {Field::H, &calc::CoreDimensions::H},   {Field::Ae, &calc::CoreDimensions::Ae},
    {Field::le, &calc::CoreDimensions::le},
};

}  // namespace

calc::DesignInputs ReadDesignInputs(DesignRecord& record, const calc::CalcOptions& options) {
  calc::DesignInputs in;
  in.acMains = record.setevoe == 1;
  in.switchDropFromRds = record.rds == 1;
  for (const auto& [field, input] : kDesignNumbers) in.*input = ConvertNumber(record[field]);
  for (std::size_t k = 0; k < calc::kSecondaryCount; ++k)
    for (const auto& [field, input] : kSecondaryNumbers)
      in.secondaries[k].*input = ConvertNumber(record[Secondary(field, k)]);
  for (const auto& [field, input] : kCoreNumbers) in.core.*input = ConvertNumber(record[field]);
  in.stack = ParseInt(record[Field::stek]);
  if (in.stack == 0) {  // an empty or zero count is one ring
    record[Field::stek] = "1";
    in.stack = 1;
  }
  in.options = options;
  return in;
}

}  // namespace quenmar::record
