// The test bench of a designed flyback at one supply point: the run's bus
// voltage, a switch driven open loop at F with the run's duty cycle and the
// run's switch drop, each output a diode with its drop, a capacitor and its
// load, and a clamp that gives the leakage energy a path. The simulation
// starts at the run's answer so that steady state comes in tens of periods.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/design.h"
#include "common/failure.h"
#include "spice/magnetic.h"
#include "spice/spice_reason.h"

namespace quenmar::spice {

// Fixed choices of the bench.
inline constexpr double kOutputTimeConstantPeriods = 80;  // RC of every output [periods]
inline constexpr double kClampReflectedMultiple = 2;      // the clamp sits 2 Uref above the bus
inline constexpr double kDrainCapacitance = 10e-12;       // [F] for convergence
inline constexpr double kSaturatedSwitchResistance = 1e-3;  // [Ohm] beside a fixed saturation drop
inline constexpr int kStepsPerPeriod = 100;               // the longest time step is T / 100

struct BenchOutput {
  int row = 0;      // 1 ... 5
  double Uout = 0;  // [V] the run's output voltage of the real turns
  double Iout = 0;  // [A]
  double Ud = 0;    // [V] diode drop
  double load = 0;  // [Ohm] Uout / Iout
  double C = 0;     // [F] load x C = 80 periods
};

struct Bench {
  MagneticModel magnetic;
  calc::SupplyPoint point = calc::SupplyPoint::Min;
  double bus = 0;     // [V]
  double duty = 0;    // D
  double F = 0;       // [kHz]
  bool rdsMode = true;
  double Rds = 0;     // [Ohm]
  double Unas = 0;    // [V] saturation drop, without rdsMode
  double clamp = 0;   // [V] clamp voltage against the bus's minus
  std::vector<BenchOutput> outputs;

  double Period() const;  // [s]
  // The periods of one slow swing of the main output in continuous current:
  // its capacitor with L1 seen from its winding over the off-time only,
  // 2 pi sqrt(L1 (N2/N1)^2 C) / (1 - D) / T (the flyback's effective
  // inductance L / (1 - D)^2).
  double SwingPeriods() const;
};

// The state a run of the bench starts from, at the start of an on-time.
struct BenchState {
  double magnetizing = 0;       // [A]
  std::vector<double> outputs;  // [V] by the bench's outputs
};

common::Result<Bench, SpiceReason> MakeBench(const calc::DesignInputs& inputs, const calc::DesignResult& result,
                                     MagneticModel magnetic, calc::SupplyPoint point);

// The run's answer as the bench will find it: the output voltages and the
// magnetizing current at the start of the on-time.
BenchState AnswerState(const Bench& bench);
// Everything at rest.
BenchState ZeroState(const Bench& bench);

// The length of the bench a user is given to run [periods].
inline constexpr int kUserBenchPeriods = 200;

// The names of the vectors a bench run writes to its raw file.
inline constexpr std::string_view kPrimaryCurrent = "i(vpri)";
inline constexpr std::string_view kMagnetizingCurrent = "v(x1.im)";
std::string OutputVoltage(int row);    // "v(out1)" ...
std::string SecondaryCurrent(int row);  // "i(vd1)" ...

// The bench as a netlist with the subcircuit, for the user: a transient of
// 'periods' periods from 'start', written as an ASCII raw file rawFile
// when run by ngspice in batch mode.
std::string WriteBench(const Bench& bench, const BenchState& start, int periods, std::string_view rawFile);

}  // namespace quenmar::spice
