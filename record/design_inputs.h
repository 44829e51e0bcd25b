// The record's inputs as the calculation's numbers: which field fills which
// typed input, read by the number rule.
#pragma once

#include "calc/design.h"
#include "record/record.h"

namespace quenmar::record {

// The record's inputs as numbers, converted by the number rule in place (a
// "," becomes "." in the field; an empty or zero stack count becomes "1").
// The material is left to the caller.
calc::DesignInputs ReadDesignInputs(DesignRecord& record, const calc::CalcOptions& options);

}  // namespace quenmar::record
