/*
 * Computes the flyback primary's current, operating points and output capacitor current from the
 * formulas in flyback.h. PointAt pairs PrimaryCurrentAt's duty, continuity and peak with the
 * trapezoid mean and rms. MinimumSupplyPoint repeats PrimaryCurrentAt at most kSwitchDropPasses
 * times, each pass feeding the switch drop it found into the next.
 */
#include "calc/flyback.h"

#include "calc/finite.h"

namespace quenmar::calc {

PrimaryCurrent PrimaryCurrentAt(const Primary& p, double across) {
  PrimaryCurrent c;
  c.duty = DutyCycle(p.reflected, across);
  c.deltaI = CurrentSwing(across, c.duty, p.frequency, p.L1);
  const double stored = 0.5 * p.L1 * c.deltaI * c.deltaI;  // [uJ] by the swing
  // Example: energy 100 uJ and 60 uJ stored by the swing give k = 40 / 160 = 0.25; storing more
  // than the energy makes k negative.
  c.continuity = (p.energy - stored) / (stored + p.energy);
  if (c.continuity < 0) {  // discontinuous current
    c.continuity = 0;
    // With k at 0, the swing alone must store the energy; the duty then follows by solving
    // CurrentSwing for D.
    c.deltaI = std::sqrt(2 * p.energy / p.L1);
    c.duty = c.deltaI * p.L1 * p.frequency / (kMilliPerUnit * across);
  }
  // Example: a swing of 3 A at k = 0.25 gives a peak of 4 A.
  c.Ipk = c.deltaI / (1 - c.continuity);
  return c;
}

namespace {

OperatingPoint Point(double bus, const PrimaryCurrent& c) {
  OperatingPoint o;
  o.bus = bus;
  o.duty = c.duty;
  o.continuity = c.continuity;
  o.deltaI = c.deltaI;
  o.Ipk = c.Ipk;
  o.Iin = TrapezoidMean(c.duty, c.continuity, c.Ipk);
  o.I1rms = TrapezoidRms(c.duty, c.continuity, c.Ipk);
  return o;
}

}  // namespace

OperatingPoint PointAt(const Primary& p, double bus) { return Point(bus, PrimaryCurrentAt(p, bus)); }

common::Result<MinimumPoint, StopReason> MinimumSupplyPoint(const Primary& p, double vmin, double usw,
                                                            bool dropFromRds, double rds) {
  const auto stop = [](StopReason r) { return common::Failure<StopReason>{r, 0, {}, {}}; };
  PrimaryCurrent c;
  for (int pass = 0; pass < kSwitchDropPasses; ++pass) {
    const double across = vmin - usw;
    // Written as a negation so that a NaN voltage also stops the run.
    if (!(across > 0))
      return stop(dropFromRds ? StopReason::NoPrimaryVoltageRds : StopReason::NoPrimaryVoltageUnas);
    c = PrimaryCurrentAt(p, across);
    if (!std::isfinite(c.Ipk)) return stop(StopReason::Undefined);
    // The switch carries the on-time's mean current. A pass depends on
    // nothing but the drop: once it repeats, so does every further pass.
    const double next = dropFromRds ? TrapezoidMean(1, c.continuity, c.Ipk) * rds : usw;
    if (SameBits(next, usw)) break;
    usw = next;
  }
  // The secondaries divide by the off-time.
  if (!(c.duty < 1)) return stop(StopReason::DutyCycle);
  return MinimumPoint{Point(vmin, c), usw};
}

double OutputCapacitorRms(double io, double k, double duty, double secondaryPeak) {
  const double offTime = 1 - duty;
  const double imin = k * secondaryPeak;
  const double swing = (1 - k) * secondaryPeak;
  // The diode current stays above the load current over the whole off-time, so the capacitor
  // charges throughout it.
  if (io < imin) {
    const double a = imin - io;
    return std::sqrt(offTime * (a * a + a * swing + swing * swing / 3) + duty * io * io);
  }
  const double b = io - imin, c = secondaryPeak - io;
  // Without load current there is no swing, and nothing flows.
  const double offPart = swing > 0 ? (b * b * b + c * c * c) * offTime / (3 * swing) : 0;
  return std::sqrt(offPart + duty * io * io);
}

}  // namespace quenmar::calc
