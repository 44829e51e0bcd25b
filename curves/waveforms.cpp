#include "curves/waveforms.h"

#include <algorithm>
#include <cmath>

#include "calc/flyback.h"
#include "calc/units.h"

namespace quenmar::curves {
namespace {

// Exact integrals of v and v^2 over one linear piece from (t0, a) to (t1, b).
double PieceIntegral(const WaveCorner& c0, const WaveCorner& c1) {
  return 0.5 * (c0.value + c1.value) * (c1.t - c0.t);
}
double PieceSquareIntegral(const WaveCorner& c0, const WaveCorner& c1) {
  const double a = c0.value, b = c1.value;
  return (a * a + a * b + b * b) / 3 * (c1.t - c0.t);
}

double LargestMagnitude(const std::vector<WaveCorner>& corners) {
  double m = 0;
  for (const WaveCorner& c : corners) m = std::max(m, std::abs(c.value));
  return m;
}

WaveCorner Scaled(const WaveCorner& c, double period, double scale) {
  return {c.t / period, c.value / scale};
}

// The fraction of the piece first, kept within it: a product of a large swing
// and a long time would overflow, and a weighted mean never leaves the two
// corners' range.
double Interpolate(const WaveCorner& c0, const WaveCorner& c1, double t) {
  if (!(c1.t > c0.t)) return c1.value;
  const double f = std::clamp((t - c0.t) / (c1.t - c0.t), 0.0, 1.0);
  return c0.value * (1 - f) + c1.value * f;
}

// The waveform at the rising times t into out, walking the corners once.
void SampleInto(const Waveform& w, const std::vector<double>& times, std::vector<double>& out) {
  out.resize(times.size());
  const auto& c = w.corners;
  if (c.size() < 2) {
    std::fill(out.begin(), out.end(), w.ValueAt(0));
    return;
  }
  std::size_t piece = 0;  // the samples lie in [c[piece].t, c[piece + 1].t)
  for (std::size_t j = 0; j < times.size(); ++j) {
    const double t = times[j];
    while (piece + 2 < c.size() && c[piece + 1].t <= t) ++piece;
    out[j] = Interpolate(c[piece], c[piece + 1], t);
  }
}

// The value at t approached from earlier times: at a step, the value before it.
double ValueBefore(const Waveform& w, double t) {
  const auto& c = w.corners;
  if (c.size() < 2) return w.ValueAt(t);
  std::size_t piece = 0;  // the piece (c[piece].t, c[piece + 1].t] that holds t
  while (piece + 2 < c.size() && c[piece + 1].t < t) ++piece;
  return Interpolate(c[piece], c[piece + 1], t);
}

bool StepsAt(const Waveform& w, double t) {
  for (std::size_t i = 1; i < w.corners.size(); ++i)
    if (w.corners[i - 1].t == t && w.corners[i].t == t && w.corners[i - 1].value != w.corners[i].value) return true;
  return false;
}

template <class Each>
void ForEachWaveform(const DesignWaveforms& w, Each each) {
  each(w.primary);
  for (const auto& s : w.secondaries)
    if (s) each(*s);
  each(w.flux);
}

}  // namespace

double Waveform::ValueAt(double t) const {
  if (corners.size() < 2) return corners.empty() ? 0 : corners.front().value;
  std::size_t piece = 0;
  while (piece + 2 < corners.size() && corners[piece + 1].t <= t) ++piece;
  return Interpolate(corners[piece], corners[piece + 1], t);
}

// Mean and rms work on the values divided by the largest of them and on the
// pieces' shares of the period, so that the squares of a huge design's
// currents, or a long period, stay within the double range.
double Waveform::Mean() const {
  const double scale = LargestMagnitude(corners);
  if (scale == 0 || !(period > 0)) return 0;
  double sum = 0;
  for (std::size_t i = 1; i < corners.size(); ++i)
    sum += PieceIntegral(Scaled(corners[i - 1], period, scale), Scaled(corners[i], period, scale));
  return sum * scale;
}

double Waveform::Rms() const {
  const double scale = LargestMagnitude(corners);
  if (scale == 0 || !(period > 0)) return 0;
  double sum = 0;
  for (std::size_t i = 1; i < corners.size(); ++i)
    sum += PieceSquareIntegral(Scaled(corners[i - 1], period, scale),
                               Scaled(corners[i], period, scale));
  return std::sqrt(sum) * scale;
}



double Waveform::Peak() const {
  double peak = corners.empty() ? 0 : corners.front().value;
  for (const WaveCorner& c : corners) peak = std::max(peak, c.value);
  return peak;
}

common::Result<DesignWaveforms, WaveformReason> MakeWaveforms(const calc::DesignInputs& in, const calc::DesignResult& r,
                                                      calc::SupplyPoint p) {
  const calc::OperatingPoint& o = r.At(p);
  DesignWaveforms w;
  w.point = p;
  w.period = calc::kMilliPerUnit / in.frequency;  // [us] from [kHz]
  w.duty = o.duty;
  w.continuity = o.continuity;
  const double k = o.continuity;
  const double T = w.period;
  const double onEnd = o.duty * T;

  w.primary = {{{0, k * o.Ipk}, {onEnd, o.Ipk}, {onEnd, 0}, {T, 0}}, T};

  const double bpk = calc::FluxDensity(r.L1, o.Ipk, r.N1, r.aeEff);
  w.flux = {{{0, k * bpk}, {onEnd, bpk}, {T, k * bpk}}, T};

  const double offTime = 1 - o.duty;
  const bool anyUsed = std::any_of(r.secondaries.begin(), r.secondaries.end(),
                                   [](const calc::SecondaryResult& s) { return s.used; });
  if (anyUsed && !(offTime > 0 && std::isfinite(offTime)))
    return common::Failure<WaveformReason>{WaveformReason::NoOffTime, 0, {}, {}};
  for (std::size_t row = 0; row < calc::kSecondaryCount; ++row) {
    if (!r.secondaries[row].used) continue;
    const double ipk = calc::SecondaryPeak(in.secondaries[row].current, k, offTime);
    w.secondaries[row] = Waveform{{{0, 0}, {onEnd, 0}, {onEnd, ipk}, {T, k * ipk}}, T};
  }
  return w;
}

WaveformSamples SampleWaveforms(const DesignWaveforms& w, std::size_t n) {
  WaveformSamples s;
  s.t.resize(n);
  for (std::size_t j = 0; j < n; ++j)
    s.t[j] = w.period * static_cast<double>(j) / static_cast<double>(n);
  SampleInto(w.primary, s.t, s.primary);
  for (std::size_t row = 0; row < calc::kSecondaryCount; ++row)
    if (w.secondaries[row]) SampleInto(*w.secondaries[row], s.t, s.secondaries[row]);
  SampleInto(w.flux, s.t, s.flux);
  return s;
}

WaveformSamples SampleWaveformsWithCorners(const DesignWaveforms& w, std::size_t n) {
  struct Row {
    double t;
    bool before;  // the first of the two rows at a step
  };
  std::vector<Row> rows;
  rows.reserve(n + 8);
  for (std::size_t j = 0; j < n; ++j)
    rows.push_back({w.period * static_cast<double>(j) / static_cast<double>(n), false});
  std::vector<double> corners;
  ForEachWaveform(w, [&](const Waveform& wave) {
    for (const WaveCorner& c : wave.corners)
      if (c.t > 0 && c.t < w.period) corners.push_back(c.t);
  });
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  for (const double t : corners) {
    bool step = false;
    ForEachWaveform(w, [&](const Waveform& wave) { step = step || StepsAt(wave, t); });
    if (step) rows.push_back({t, true});
    rows.push_back({t, false});
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.t < b.t || (a.t == b.t && a.before && !b.before);
  });
  rows.erase(std::unique(rows.begin(), rows.end(),
                         [](const Row& a, const Row& b) { return a.t == b.t && a.before == b.before; }),
             rows.end());

  WaveformSamples s;
  const auto sample = [&rows](const Waveform& wave, std::vector<double>& out) {
    out.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
      out[i] = rows[i].before ? ValueBefore(wave, rows[i].t) : wave.ValueAt(rows[i].t);
  };
  s.t.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) s.t[i] = rows[i].t;
  sample(w.primary, s.primary);
  for (std::size_t row = 0; row < calc::kSecondaryCount; ++row)
    if (w.secondaries[row]) sample(*w.secondaries[row], s.secondaries[row]);
  sample(w.flux, s.flux);
  return s;
}

}  // namespace quenmar::curves
