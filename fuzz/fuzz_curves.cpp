// The plotted data of every design the calculation completes: the worked
// example's inputs, changed by the input's records of 9 bytes (which input,
// then its new value as the 8 bytes of a double; the material and the
// supply and switch modes take the value's integer part). For each solved
// design the waveforms at every supply point and the material's curves must
// come out whole: corners in time order over the period, finite values, the
// run's peaks, samples between the corners' extremes, curves by rising x
// with finite values, the operating point on the roll-off.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "calc/design.h"
#include "calc/tests/worked_example.h"
#include "curves/material_curves.h"
#include "curves/waveforms.h"

namespace {

// Stops the run on a broken property, naming it, so that libFuzzer keeps the input.
#define Check(condition) \
  ((condition) ? void() : (std::fputs("failed: " #condition "\n", stderr), std::abort()))

using quenmar::calc::DesignInputs;

using quenmar::test::WorkedExample;

// Sets input number `which` of the table below to v.
void Apply(DesignInputs& in, std::uint8_t which, double v) {
  double* numbers[] = {&in.supplyMin,
                       &in.supplyNom,
                       &in.supplyMax,
                       &in.frequency,
                       &in.reflectedVoltage,
                       &in.switchRating,
                       &in.currentDensity,
                       &in.switchRds,
                       &in.switchSaturation,
                       &in.continuityPercent,
                       &in.primaryWireDiameter,
                       &in.core.ID,
                       &in.core.Ae,
                       &in.core.le,
                       &in.secondaries[0].voltage,
                       &in.secondaries[0].current,
                       &in.secondaries[0].diodeDrop,
                       &in.secondaries[1].voltage,
                       &in.secondaries[1].current,
                       &in.secondaries[2].voltage,
                       &in.secondaries[2].current,
                       &in.secondaries[4].voltage,
                       &in.secondaries[4].current};
  constexpr std::size_t kNumbers = sizeof numbers / sizeof numbers[0];
  constexpr std::size_t kChoices = 4;  // material, stack, modes, check boxes
  const std::size_t i = which % (kNumbers + kChoices);
  if (i < kNumbers) {
    *numbers[i] = v;
    return;
  }
  const double whole = std::isfinite(v) ? std::fmod(std::abs(std::trunc(v)), 1000.0) : 0;
  const auto n = static_cast<std::size_t>(whole);
  switch (i - kNumbers) {
    case 0:
      in.material = quenmar::calc::Materials()[n % quenmar::calc::kMaterialCount];
      in.lossFormula = quenmar::calc::LossFormulaFor(in.material->name);
      break;
    case 1:
      in.stack = static_cast<int>(n % 8);
      break;
    case 2:
      in.acMains = (n & 1) != 0;
      in.switchDropFromRds = (n & 2) != 0;
      break;
    default:
      in.options = {(n & 1) != 0, (n & 2) != 0};
      break;
  }
}

void CheckWaveform(const quenmar::curves::Waveform& w, double period) {
  Check(w.period == period);
  Check(w.corners.size() >= 2);
  Check(w.corners.front().t == 0 && w.corners.back().t == period);
  for (std::size_t i = 0; i < w.corners.size(); ++i) {
    Check(std::isfinite(w.corners[i].value));
    if (i > 0) Check(w.corners[i - 1].t <= w.corners[i].t);
  }
  Check(std::isfinite(w.Rms()) && std::isfinite(w.Mean()));
}

void CheckSamples(const quenmar::curves::Waveform& w, const std::vector<double>& samples, std::size_t n) {
  Check(samples.size() == n);
  const auto [lo, hi] =
      std::minmax_element(w.corners.begin(), w.corners.end(),
                          [](const auto& a, const auto& b) { return a.value < b.value; });
  const double slack = 1e-9 * std::max(std::abs(lo->value), std::abs(hi->value));
  for (double s : samples) Check(s >= lo->value - slack && s <= hi->value + slack);
}

void CheckWaveforms(const DesignInputs& in, const quenmar::calc::DesignResult& r,
                    quenmar::calc::SupplyPoint p) {
  const auto made = quenmar::curves::MakeWaveforms(in, r, p);
  if (!made) return;  // no off-time at this point: said, not drawn
  const quenmar::curves::DesignWaveforms& w = *made;
  Check(std::isfinite(w.period) && w.period > 0);
  CheckWaveform(w.primary, w.period);
  CheckWaveform(w.flux, w.period);
  Check(w.primary.Peak() == r.At(p).Ipk);
  constexpr std::size_t kSamples = 16;
  const quenmar::curves::WaveformSamples s = quenmar::curves::SampleWaveforms(w, kSamples);
  CheckSamples(w.primary, s.primary, kSamples);
  CheckSamples(w.flux, s.flux, kSamples);
  for (std::size_t row = 0; row < quenmar::calc::kSecondaryCount; ++row) {
    Check(w.secondaries[row].has_value() == r.secondaries[row].used);
    if (!w.secondaries[row]) continue;
    CheckWaveform(*w.secondaries[row], w.period);
    CheckSamples(*w.secondaries[row], s.secondaries[row], kSamples);
    if (p == quenmar::calc::SupplyPoint::Min) Check(w.secondaries[row]->Peak() == r.secondaries[row].Ipk);
  }
}

void CheckCurve(const std::vector<quenmar::curves::CurvePoint>& points, double lo, double hi) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    Check(std::isfinite(points[i].y));
    Check(points[i].x >= lo && points[i].x <= hi);
    if (i > 0) Check(points[i - 1].x < points[i].x);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DesignInputs in = WorkedExample();
  constexpr std::size_t kRecord = 1 + sizeof(double);
  for (std::size_t at = 0; at + kRecord <= size; at += kRecord) {
    double v = 0;
    std::memcpy(&v, data + at + 1, sizeof v);
    Apply(in, data[at], v);
  }
  const quenmar::calc::Solution solved = quenmar::calc::Solve(in);
  if (!solved.ok()) return 0;
  const quenmar::calc::DesignResult& r = solved.result();
  for (quenmar::calc::SupplyPoint p :
       {quenmar::calc::SupplyPoint::Min, quenmar::calc::SupplyPoint::Nom, quenmar::calc::SupplyPoint::Max})
    CheckWaveforms(in, r, p);

  const auto curves = quenmar::curves::MakeDesignCurves(in, r);
  Check(curves.has_value());
  const quenmar::curves::RollOffCurve& rollOff = curves->rollOff;
  CheckCurve(rollOff.points, rollOff.hMin, rollOff.hMax);
  Check(quenmar::calc::RollOffFactor(*in.material, r.H) == r.muRatio);
  Check(r.H <= rollOff.hMax && (r.H >= rollOff.hMin || !(r.H > 0)));
  CheckCurve(curves->loss.points, curves->loss.bMin, curves->loss.bMax);
  for (const quenmar::curves::CurvePoint& p : curves->loss.points) Check(p.y > 0);
  return 0;
}
