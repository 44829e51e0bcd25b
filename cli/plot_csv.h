// The plotted data as CSV for spreadsheets and circuit simulators: a header
// line, then one line per point, "," between the columns, "." in the
// numbers, each number in the shortest form that reads back as the same
// double (independent of the locale), "\n" line ends.
#pragma once

#include <string>

#include "curves/material_curves.h"
#include "curves/waveforms.h"

namespace quenmar::cli {

// t_us,i1_A,i2k_A (each used secondary k = 1 ... 5 as i21_A ... i25_A),B_T.
std::string FormatWaveformsCsv(const curves::DesignWaveforms& w, const curves::WaveformSamples& s);

// H_A_per_m,mu_ratio,kind with kind "curve" for the samples, "catalogue"
// for the catalogue's points, "end" for the catalogue point where the curve
// ends, and a last line "operating" for the design's operating point.
std::string FormatRollOffCsv(const curves::RollOffCurve& c);

// B_T,Pv_mW_per_cm3,kind with kind "curve", then "operating".
std::string FormatLossCsv(const curves::LossCurve& c);

}  // namespace quenmar::cli
