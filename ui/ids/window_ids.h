// The ids of the windows' controls and tooltip regions, by what they show.
// The windows bind fields and tips through these tables, and quenmar-cli
// names tooltips and clamper results by the same ids. No Qt here.
#pragma once

#include <span>

#include "present/calculation.h"
#include "record/record.h"
#include "clamper/clamper_calc.h"

namespace quenmar::ui {

// The control that shows a field of the main window (edit, static or list;
// for a selector the radio meaning 0); 0 for a field without one.
int FieldControl(record::Field f);
// For a selector the radio meaning 1, else 0.
int FieldAltControl(record::Field f);

// The tooltip regions of the main window that show a result tip, in order.
std::span<const int> TipRegions(present::ResultTip tip);

// The control of the clamper window that shows a clamper field.
int ClampControl(clamper::ClampField f);

}  // namespace quenmar::ui
