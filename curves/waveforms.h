// The currents of the windings and the flux density over one switching
// period, at one supply point of a solved design. Every waveform of the run's
// model is piecewise linear, so it is kept as its corners: the plots draw
// them, the export samples them, and the tests measure them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "calc/design.h"
#include "common/failure.h"

namespace quenmar::curves {

struct WaveCorner {
  double t = 0;      // [us] from the start of the on-time
  double value = 0;  // in the waveform's unit
};

// A periodic piecewise-linear waveform: corners in time order from t = 0 to
// t = period; a step is two corners at one time (the value before it, then
// the value after it). Between the corners the value is linear.
struct Waveform {
  std::vector<WaveCorner> corners;
  double period = 0;  // [us]

  // The value at t in [0, period]; at a step, the value after it.
  double ValueAt(double t) const;
  // Over one period, integrated exactly along the corners.
  double Mean() const;
  double Rms() const;
  double Peak() const;  // the largest corner value
};

enum class WaveformReason : std::uint8_t {
  NoOffTime,  // the duty cycle at the supply point leaves no off-time for the secondaries
};

// The run's model of one period at supply point p. The primary current
// rises from k Ipk to Ipk over the on-time D T and is zero for the rest; each
// used secondary carries, over the off-time (1 - D) T, a current falling from
// I2pk = 2 Io / ((1 + k) (1 - D)) to k I2pk, so that its mean is the output
// current Io. The flux density follows the primary current over the on-time,
// B = L1 i / (N1 Ae) [T from uH, A, mm2], and falls back linearly over the
// off-time. D and k are those of the supply point for every winding: at the
// minimum supply point (the run's own) the secondaries' peak and rms
// currents are those of the run.
struct DesignWaveforms {
  calc::SupplyPoint point = calc::SupplyPoint::Min;
  double period = 0;      // [us]
  double duty = 0;        // D
  double continuity = 0;  // k
  Waveform primary;       // [A]
  // [A], by row; the used rows only.
  std::array<std::optional<Waveform>, calc::kSecondaryCount> secondaries;
  Waveform flux;  // [T]
};

// F [kHz] and the output currents come from the inputs that were solved.
common::Result<DesignWaveforms, WaveformReason> MakeWaveforms(const calc::DesignInputs& in, const calc::DesignResult& r,
                                                      calc::SupplyPoint p);

// n evenly spaced samples over one period, t_j = j T / n (j = 0 ... n - 1;
// the next period begins at T). Columns of unused secondaries stay empty.
struct WaveformSamples {
  std::vector<double> t;  // [us]
  std::vector<double> primary;
  std::array<std::vector<double>, calc::kSecondaryCount> secondaries;
  std::vector<double> flux;
};
WaveformSamples SampleWaveforms(const DesignWaveforms& w, std::size_t n);
// The same samples with every corner of the waveforms inside the period
// merged in at its exact time, so that the samples' largest value is each
// waveform's peak: at a step two rows of one time, the values just before it,
// then just after it; a bend without a step is one row.
WaveformSamples SampleWaveformsWithCorners(const DesignWaveforms& w, std::size_t n);

}  // namespace quenmar::curves
