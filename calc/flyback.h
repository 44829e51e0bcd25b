// The flyback converter's formulas, each written once: the primary's current
// at a voltage across it (duty cycle, continuity, swing, peak), the
// trapezoidal current shapes of both sides (mean, rms), the output
// capacitor's current, the required inductance, and the flux density and
// field strength of a current. Solve, the tolerance corners, the plotted
// waveforms and the core picker all work with these.
//
// Units are the designer's: V, A, kHz, uH, uJ, mm, mm2, T, A/m.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "calc/stop_reason.h"
#include "calc/units.h"
#include "common/failure.h"

namespace quenmar::calc {

enum class SupplyPoint : std::uint8_t { Min, Nom, Max };
inline constexpr std::size_t kSupplyPointCount = 3;

// The primary at one supply voltage.
struct OperatingPoint {
  double bus = 0;         // [V] bus voltage
  double duty = 0;        // on-time fraction D
  double continuity = 0;  // k: current at the start of the on-time / peak current
  double deltaI = 0;      // [A] current swing
  double Ipk = 0;         // [A] peak current
  double Iin = 0;         // [A] mean supply current
  double I1rms = 0;       // [A] rms current of the primary
};

// The wound primary and what it must store.
struct Primary {
  double reflected = 0;  // [V] reflected voltage of the turns
  double L1 = 0;         // [uH]
  double frequency = 0;  // [kHz]
  double energy = 0;     // [uJ] drawn from the supply per period
};

// Volt-second balance of the primary in continuous conduction (Erickson and
// Maksimovic 2001, flyback converter): D = Ur / (U + Ur) for U [V] across
// the primary during the on-time and Ur [V] reflected during the off-time.
inline double DutyCycle(double reflected, double across) { return reflected / (across + reflected); }

// Swing [A] of the primary current over the on-time D / F at U [V] across L1:
// dI = U D / (F L1).
// [V] / ([kHz] [uH]) = 1000 A
inline double CurrentSwing(double across, double duty, double frequency, double L1) {
  return kMilliPerUnit * across * duty / (frequency * L1);
}

// The primary's current at U [V] across it: its continuity k follows from the
// energy the period must store, k = (W - L1 dI^2 / 2) / (W + L1 dI^2 / 2);
// a k below 0 is discontinuous current, where k = 0 and the swing stores W
// alone (dI = sqrt(2 W / L1), D from dI). Not checked: a value may come out
// infinite or undefined.
struct PrimaryCurrent {
  double duty = 0, continuity = 0;
  double deltaI = 0;  // [A]
  double Ipk = 0;     // [A] dI / (1 - k)
};
PrimaryCurrent PrimaryCurrentAt(const Primary& p, double across);

// A current rising (or falling) linearly between k Ipk and Ipk over a
// fraction of the period and zero for the rest: its mean and rms [A].
inline double TrapezoidMean(double fraction, double k, double peak) { return 0.5 * (k + 1) * peak * fraction; }
inline double TrapezoidRms(double fraction, double k, double peak) {
  return std::sqrt(fraction) * std::sqrt(k * k + (1 - k) * k + (1 - k) * (1 - k) / 3) * peak;
}

// The primary at bus voltage [V] with no switch drop taken off (maximum and
// nominal supply). Not checked: a value may come out infinite or undefined.
OperatingPoint PointAt(const Primary& p, double bus);

// The primary at minimum supply: five passes that take the switch drop off
// the lowest bus voltage vmin [V], starting from the drop usw [V]; with
// dropFromRds the drop follows from rds [Ohm] and the current. bus of the
// point is vmin.
struct MinimumPoint {
  OperatingPoint point;
  double switchDrop = 0;  // [V] after the last pass
};
inline constexpr int kSwitchDropPasses = 5;
// Stops: NoPrimaryVoltageRds/Unas when a pass leaves no voltage across the
// primary, Undefined for a peak current that is not finite, DutyCycle for
// a duty cycle of 1 or more.
common::Result<MinimumPoint, StopReason> MinimumSupplyPoint(const Primary& p, double vmin, double usw,
                                                            bool dropFromRds, double rds);

// The primary inductance [uH] that stores energy [uJ] per period at
// continuity k with U [V] across it for the duty cycle D:
// L1 = U^2 D^2 (1 + k) / (2 F^2 W (1 - k)).
// [V2] / ([kHz2] [uJ]) = 1e6 uH
inline double RequiredInductance(double across, double duty, double k, double frequency, double energy) {
  return 0.5 * kMicroPerUnit * across * across * duty * duty * (1 + k) /
         ((1 - k) * frequency * frequency * energy);
}

// Peak [A] of a secondary's current at the start of the off-time (1 - D),
// falling to k times it, whose mean is the output current Io [A]:
// 2 Io / ((1 + k) (1 - D)).
inline double SecondaryPeak(double outputCurrent, double k, double offTime) {
  return 2 * outputCurrent / ((1 + k) * offTime);
}

// Rms current [A] of the output capacitor: the diode's current minus Io over
// the off-time, -Io over the on-time D.
double OutputCapacitorRms(double outputCurrent, double k, double duty, double secondaryPeak);

// Flux density [T] of a current [A] in L1 [uH] wound with N turns on a
// cross-section [mm2]: B = L1 I / (N Ae).
// [uH] [A] / [mm2] = 1 T
inline double FluxDensity(double L1, double current, double turns, double crossSection) {
  return L1 * current / (turns * crossSection);
}
// Amplitude [T] of the alternating flux density of a current swing [A].
inline double FluxSwingAmplitude(double L1, double deltaI, double turns, double crossSection) {
  return 0.5 * L1 * deltaI / (turns * crossSection);
}
// Field strength [A/m] of N turns carrying a current [A] around a magnetic
// path of le [mm]: H = N I / le.
// [A] / [mm] = 1000 A/m
inline double FieldStrength(double turns, double current, double pathLength) {
  return turns * current / pathLength * kMilliPerUnit;
}

}  // namespace quenmar::calc
