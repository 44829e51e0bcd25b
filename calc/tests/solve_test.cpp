/*
 * Tests Solve on the worked example, each test starting from WorkedExample() and changing one or
 * two inputs. One test checks the converged figures against hand-worked values, each with its own
 * tolerance. Others check that entered wire diameters alter only the wire results, that an AC
 * mains supply becomes a rectified bus, and that PointAt and MinimumSupplyPoint give the run's
 * operating points again bit for bit. The last runs a table of input changes, one per stop reason,
 * and checks what each stop names and which intermediate results it kept.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "calc/design.h"
#include "calc/tests/worked_example.h"

namespace quenmar::calc {
namespace {

using test::WorkedExample;

// Unwraps a Solution for the tests. EXPECT_TRUE is non-fatal, so on a stop the test goes on and
// still reads s.result(). The returned reference points into s, so each test keeps its Solution in
// a named local that outlives r.
const DesignResult& Solved(const Solution& s) {
  // The reason is cast to int so the enum value prints as a number in the failure message.
  EXPECT_TRUE(s.ok()) << "stopped: " << static_cast<int>(s.stop().failure.reason);
  return s.result();
}

// One named figure of the result: value pulls it out of a DesignResult, and EXPECT_NEAR compares
// it. A tolerance of 0 demands an exact match and is used for whole counts such as turns and
// strands.
struct Expected {
  const char* name;
  std::function<double(const DesignResult&)> value;
  double expected;
  double tolerance;
};

// The worked example's figures, worked by hand from the formulas (W, Lreq,
// the turns) and read off the converged iterations (mu, H, the operating
// points) to the digits given.
TEST(Solve, WorkedExampleGivesItsUnroundedFigures) {
  const Solution s = Solve(WorkedExample());
  const DesignResult& r = Solved(s);
  // at(p) makes an accessor for the operating point at supply point p. The row lambdas below
  // capture min, nom and max by reference through [&].
  const auto at = [](SupplyPoint p) {
    return [p](const DesignResult& r) -> const OperatingPoint& { return r.At(p); };
  };
  const auto min = at(SupplyPoint::Min), nom = at(SupplyPoint::Nom), max = at(SupplyPoint::Max);
  // Tolerances follow the digits each figure was worked to: 1e-9 or 1e-12 where the figure comes
  // straight from a formula on the inputs, and 1e-4 or 0.01 where it was read off a converged
  // iteration.
  const Expected cases[] = {
      // W = (24.8 * 2 + 14.8 * 0.02) / 100 kHz * 1000 / 0.9 = 554.4 uJ
      {"energy", [](auto& r) { return r.energy; }, 554.4, 1e-9},
      // delta = 2.0871 / sqrt(100)
      {"skin depth", [](auto& r) { return r.skinDepth; }, 0.20871, 1e-12},
      // An = pi * 14.1^2 / 4, Ve = 63.5 * 65.4 / 1000
      {"window area", [](auto& r) { return r.An; }, 156.1450, 1e-4},
      {"volume", [](auto& r) { return r.Ve; }, 4.1529, 1e-12},
      {"required inductance", [](auto& r) { return r.L1target; }, 1597.40, 0.01},
      {"field strength", [](auto& r) { return r.H; }, 1715.7, 0.1},
      {"permeability", [](auto& r) { return r.mu; }, 53.91, 0.01},
      {"permeability retained", [](auto& r) { return r.muRatio; }, 53.91 / 60, 2e-4},
      {"AL [nH]", [](auto& r) { return 1000 * r.AL; }, 69.77, 0.01},
      {"N1", [](auto& r) { return r.N1; }, 151, 0},
      {"N21", [](auto& r) { return r.secondaries[0].N; }, 30, 0},
      // x = 30 * 14.8 / 24.8 = 17.90 turns, raised to 18
      {"N22", [](auto& r) { return r.secondaries[1].N; }, 18, 0},
      {"L1", [](auto& r) { return r.L1; }, 1590.90, 0.01},
      // Uref = 151 / 30 * 24.8; Uspike = 600 - Uref - 350
      {"reflected voltage", [](auto& r) { return r.reflected; }, 151.0 / 30 * 24.8, 1e-9},
      {"spike headroom", [](auto& r) { return r.spike; }, 250 - 151.0 / 30 * 24.8, 1e-9},
      {"switch drop", [](auto& r) { return r.switchDrop; }, 0.867, 5e-4},
      {"D at Umax", [&](auto& r) { return max(r).duty; }, 0.2629, 1e-4},
      {"k at Umax", [&](auto& r) { return max(r).continuity; }, 0.3514, 1e-4},
      {"Iin at Umax", [&](auto& r) { return max(r).Iin; }, 0.1584, 1e-4},
      {"D at Unom", [&](auto& r) { return nom(r).duty; }, 0.3009, 1e-4},
      {"k at Unom", [&](auto& r) { return nom(r).continuity; }, 0.3969, 1e-4},
      {"D at Umin", [&](auto& r) { return min(r).duty; }, 0.3853, 1e-4},
      {"Ipk at Umin", [&](auto& r) { return min(r).Ipk; }, 0.9637, 1e-4},
      {"k at Umin", [&](auto& r) { return min(r).continuity; }, 0.4995, 1e-4},
      {"Iin at Umin", [&](auto& r) { return min(r).Iin; }, 0.2784, 1e-4},
      {"I1rms at Umin", [&](auto& r) { return min(r).I1rms; }, 0.4568, 1e-4},
      // DC supply: the bus voltages are the supply's own
      {"bus at Umin", [&](auto& r) { return min(r).bus; }, 200, 0},
      {"bus at Umax", [&](auto& r) { return max(r).bus; }, 350, 0},
      {"Bac", [](auto& r) { return r.Bac; }, 0.03885, 1e-5},
      {"Bpk", [](auto& r) { return r.Bpk; }, 0.1552, 1e-4},
      {"loss density", [](auto& r) { return r.lossDensity; }, 107.2, 0.1},
      {"core loss", [](auto& r) { return r.coreLoss; }, 0.445, 5e-4},
      {"primary wire", [](auto& r) { return r.primaryWire.diameter; }, 0.35, 1e-12},
      {"primary strands", [](auto& r) { return r.primaryWire.strands; }, 1, 0},
      {"J1", [](auto& r) { return r.J1; }, 4.747, 5e-4},
      {"secondary 1 wire", [](auto& r) { return r.secondaries[0].wire.diameter; }, 0.41, 1e-12},
      {"secondary 1 strands", [](auto& r) { return r.secondaries[0].wire.strands; }, 4, 0},
      {"J21", [](auto& r) { return r.secondaries[0].J; }, 4.919, 5e-4},
      {"Ic21", [](auto& r) { return r.secondaries[0].Ic; }, 1.658, 5e-4},
      {"Ud21_rev", [](auto& r) { return r.secondaries[0].Urev; }, 93.54, 0.01},
      // U22_out = 18 * 24.8 / 30 - 0.8
      {"U22_out", [](auto& r) { return r.secondaries[1].Uout; }, 18 * 24.8 / 30 - 0.8, 1e-9},
      {"Ud22_rev", [](auto& r) { return r.secondaries[1].Urev; }, 55.80, 0.01},
      {"Kw", [](auto& r) { return r.Kw; }, 0.195, 5e-4},
  };
  // The name is streamed with each check so that a failing row identifies itself.
  for (const Expected& c : cases) EXPECT_NEAR(c.value(r), c.expected, c.tolerance) << c.name;
  EXPECT_FALSE(r.Cmin.has_value());  // no rectifier capacitor on a DC supply
  EXPECT_FALSE(r.WindowFillWarning());
  // The worked example fills only the first two secondary rows, so every row from index 2 up to
  // kSecondaryCount must stay unused.
  for (std::size_t k = 2; k < kSecondaryCount; ++k) EXPECT_FALSE(r.secondaries[k].used) << k;
}

TEST(Solve, EnteredDiametersChangeOnlyTheWires) {
  DesignInputs in = WorkedExample();
  // The computed-diameter run is copied into a value, so no reference into the temporary Solution
  // outlives this line.
  const DesignResult computed = Solve(in).result();
  // Only the switch changes, so the example's own diameters (0.38, 0.6 and 0.2 mm) now feed
  // ChooseWire.
  in.options.useWireDiameters = true;
  const Solution s = Solve(in);
  const DesignResult& r = Solved(s);
  // Diameters 0.38, 0.6 and 0.2 mm: 0.38 x 1 (J 4.027), 0.6 x 2 (J 5.063), 0.2 x 1 (J 0.827).
  EXPECT_DOUBLE_EQ(r.primaryWire.diameter, 0.38);
  EXPECT_NEAR(r.J1, 4.027, 5e-4);
  // The first secondary now takes 2 strands of 0.6 mm, where the computed run took 4 of 0.41 mm.
  EXPECT_DOUBLE_EQ(r.secondaries[0].wire.strands, 2);
  EXPECT_NEAR(r.secondaries[0].J, 5.063, 5e-4);
  EXPECT_NEAR(r.secondaries[1].J, 0.827, 5e-4);
  EXPECT_NEAR(r.Kw, 0.212, 5e-4);
  // Turns and inductance are compared exactly, so the wire choice must not feed back into the
  // magnetic design.
  EXPECT_EQ(r.N1, computed.N1);
  EXPECT_EQ(r.L1, computed.L1);
}

TEST(Solve, MainsSupplyIsTheRectifiedBus) {
  DesignInputs in = WorkedExample();
  // With acMains set, the supply figures are read as mains voltages and turned into bus voltages,
  // as the expected numbers below trace.
  in.acMains = true;
  in.supplyMin = 198;
  in.supplyNom = 220;
  in.supplyMax = 242;
  const Solution s = Solve(in);
  const DesignResult& r = Solved(s);
  // Unom' = 1.341 * 220 = 295.02, Umax' = 324.522, ripple 0.03 * 295.02 = 8.8506,
  // Vmin = 1.341 * 198 - 8.8506 = 256.6674.
  EXPECT_NEAR(r.At(SupplyPoint::Nom).bus, 295.02, 1e-9);
  EXPECT_NEAR(r.At(SupplyPoint::Max).bus, 324.522, 1e-9);
  EXPECT_NEAR(r.ripple, 8.8506, 1e-9);
  EXPECT_NEAR(r.At(SupplyPoint::Min).bus, 256.6674, 1e-9);
  // Only the mains case yields a Cmin, unlike the DC case in the first test. ASSERT stops the test
  // before *r.Cmin is read on an empty optional.
  ASSERT_TRUE(r.Cmin.has_value());
  // Cmin is expected as 4000 times the input current at minimum supply, divided by the 8.8506 V
  // ripple.
  EXPECT_NEAR(*r.Cmin, 4000 * r.At(SupplyPoint::Min).Iin / 8.8506, 1e-9);
}

// The run's operating-point formulas on the run's own numbers give its
// points again, bit for bit: in Rds(on) mode the minimum-supply passes start
// from the drop the required-inductance passes left, in Uнас mode from Uнас.
TEST(Solve, OperatingPointFormulasGiveTheRunsPointsAgain) {
  // Both switch-drop modes run, because they seed the minimum-supply passes differently.
  for (const bool rdsMode : {true, false}) {
    DesignInputs in = WorkedExample();
    in.switchDropFromRds = rdsMode;
    const Solution s = Solve(in);
    const DesignResult& r = Solved(s);
    if (!rdsMode) {
      // In saturation mode the starting drop must equal the entered Unas exactly.
      EXPECT_EQ(r.startDrop, in.switchSaturation);
    } else {
      EXPECT_GT(r.startDrop, 0);  // 0.5 Ipk Rds of the required inductance
    }
    // The Primary is rebuilt from the run's own reflected voltage, L1, frequency and energy.
    // Recomputing from identical doubles lets the checks use EXPECT_EQ rather than a tolerance.
    const Primary primary{r.reflected, r.L1, in.frequency, r.energy};
    const auto same = [&](const OperatingPoint& a, const OperatingPoint& b) {
      EXPECT_EQ(a.bus, b.bus);
      EXPECT_EQ(a.duty, b.duty);
      EXPECT_EQ(a.continuity, b.continuity);
      EXPECT_EQ(a.deltaI, b.deltaI);
      EXPECT_EQ(a.Ipk, b.Ipk);
      EXPECT_EQ(a.Iin, b.Iin);
      EXPECT_EQ(a.I1rms, b.I1rms);
    };
    // Nominal and maximum points come from PointAt alone. The minimum point goes through
    // MinimumSupplyPoint, which also settles the switch drop starting from startDrop.
    for (SupplyPoint p : {SupplyPoint::Nom, SupplyPoint::Max})
      same(PointAt(primary, r.At(p).bus), r.At(p));
    const auto min = MinimumSupplyPoint(primary, r.At(SupplyPoint::Min).bus, r.startDrop,
                                        in.switchDropFromRds, in.switchRds);
    // ASSERT keeps min-> from being dereferenced when MinimumSupplyPoint refuses.
    ASSERT_TRUE(min.ok());
    same(min->point, r.At(SupplyPoint::Min));
    EXPECT_EQ(min->switchDrop, r.switchDrop);
  }
}

// The switch-drop passes end early once the drop repeats to the bit; a drop
// of -0 (from an Rds(on) of "-0") repeats as -0 and is shown as "-0.000",
// as five full passes leave it.
TEST(Solve, ASwitchDropOfZeroKeepsItsSign) {
  // 0.0 and -0.0 compare equal, so the check on the next lines passes for both. std::signbit is
  // what tells them apart.
  for (const double rds : {0.0, -0.0}) {
    DesignInputs in = WorkedExample();
    in.switchRds = rds;
    const Solution s = Solve(in);
    const DesignResult& r = Solved(s);
    EXPECT_EQ(r.switchDrop, 0.0);
    EXPECT_EQ(std::signbit(r.switchDrop), std::signbit(rds)) << rds;
    // The starting drop must carry the same sign as the entered Rds.
    EXPECT_EQ(std::signbit(r.startDrop), std::signbit(rds)) << rds;
  }
}

// One input change per stop reason; what the stop names, and what the run
// had found before it.
struct StopCase {
  // Label passed to SCOPED_TRACE, so a failing row names itself.
  const char* name;
  // Edits a fresh copy of the worked example before Solve runs.
  std::function<void(DesignInputs&)> change;
  StopReason reason;
  // Row 0 means the stop concerns no secondary row. A stop on secondaries[1] expects row 2, so row
  // numbers count from one.
  int row;
  // Set only for NotFinite stops, where it holds the symbol of the offending input; empty for
  // every other reason.
  const char* subject;
  // Which intermediate results the stop must still hold. They switch on in run order: skin depth
  // after the frequency check, geometry after the core checks, the material after its check, and
  // the required inductance only once the field and turns stages are reached.
  bool skinDepth, geometry, materialTaken, inductance;
};

// Each row changes as few inputs as possible from the worked example. Rows that also set a zero
// frequency prove an input was not read: if it were, the stop would be NotFinite rather than
// Frequency.
const StopCase kStops[] = {
    {"infinite F", [](auto& in) { in.frequency = INFINITY; }, StopReason::NotFinite, 0, "F",
     false, false, false, false},
    {"NaN current of an empty row", [](auto& in) { in.secondaries[2].current = NAN; },
     StopReason::NotFinite, 0, "I23", false, false, false, false},
    {"infinite OD is never read", [](auto& in) { in.core.OD = INFINITY; in.frequency = 0; },
     StopReason::Frequency, 0, "", false, false, false, false},
    // An input is checked only where the run reads it: a zero frequency
    // after an unread one shows that the check went past it.
    {"infinite Rds beside a saturation drop is never read",
     [](auto& in) { in.switchDropFromRds = false; in.switchRds = INFINITY; in.frequency = 0; },
     StopReason::Frequency, 0, "", false, false, false, false},
    {"NaN Unas beside an Rds drop is never read",
     [](auto& in) { in.switchSaturation = NAN; in.frequency = 0; },
     StopReason::Frequency, 0, "", false, false, false, false},
    {"infinite Unas as the saturation drop",
     [](auto& in) { in.switchDropFromRds = false; in.switchSaturation = INFINITY; },
     StopReason::NotFinite, 0, "Unas", false, false, false, false},
    {"infinite Umirror beside Auto is never read",
     [](auto& in) { in.options.autoReflectedVoltage = true; in.reflectedVoltage = INFINITY; in.frequency = 0; },
     StopReason::Frequency, 0, "", false, false, false, false},
    {"infinite Umirror entered", [](auto& in) { in.reflectedVoltage = -INFINITY; },
     StopReason::NotFinite, 0, "Umirror", false, false, false, false},
    {"infinite d11 without entered diameters is never read",
     [](auto& in) { in.primaryWireDiameter = INFINITY; in.frequency = 0; },
     StopReason::Frequency, 0, "", false, false, false, false},
    {"infinite d22 with entered diameters",
     [](auto& in) { in.options.useWireDiameters = true; in.secondaries[1].wireDiameter = INFINITY; },
     StopReason::NotFinite, 0, "d22", false, false, false, false},
    {"infinite d23 of an empty row is never read",
     [](auto& in) { in.options.useWireDiameters = true; in.secondaries[2].wireDiameter = INFINITY; in.frequency = 0; },
     StopReason::Frequency, 0, "", false, false, false, false},
    // Several at once: the first in the order of the project file's keys.
    {"NaN Iccm before infinite U21 and le",
     [](auto& in) { in.core.le = INFINITY; in.secondaries[0].voltage = INFINITY; in.continuityPercent = NAN; },
     StopReason::NotFinite, 0, "Iccm", false, false, false, false},
    {"infinite Ae before NaN le", [](auto& in) { in.core.le = NAN; in.core.Ae = INFINITY; },
     StopReason::NotFinite, 0, "Ae", false, false, false, false},
    {"zero frequency", [](auto& in) { in.frequency = 0; }, StopReason::Frequency, 0, "",
     false, false, false, false},
    {"negative stack", [](auto& in) { in.stack = -1; }, StopReason::StackCount, 0, "",
     true, false, false, false},
    {"no inner diameter", [](auto& in) { in.core.ID = 0; }, StopReason::InnerDiameter, 0, "",
     true, false, false, false},
    {"no cross-section", [](auto& in) { in.core.Ae = 0; }, StopReason::CrossSection, 0, "",
     true, false, false, false},
    {"no path length", [](auto& in) { in.core.le = -1; }, StopReason::PathLength, 0, "",
     true, false, false, false},
    {"no material", [](auto& in) { in.material.reset(); }, StopReason::NoMaterial, 0, "",
     true, true, false, false},
    {"no nominal supply", [](auto& in) { in.supplyNom = 0; }, StopReason::NominalSupply, 0, "",
     true, true, true, false},
    {"no maximum supply", [](auto& in) { in.supplyMax = 0; }, StopReason::MaximumSupply, 0, "",
     true, true, true, false},
    {"negative current on row 2", [](auto& in) { in.secondaries[1].current = -1; },
     StopReason::NegativeCurrent, 2, "", true, true, true, false},
    {"no first output", [](auto& in) { in.secondaries[0].voltage = -0.8; },
     StopReason::FirstOutputVoltage, 0, "", true, true, true, false},
    {"no output power",
     [](auto& in) {
       // Both used rows lose their current, so no output power is left.
       in.secondaries[0].current = 0;
       in.secondaries[1].current = 0;
     },
     StopReason::NoOutputPower, 0, "", true, true, true, false},
    {"continuity 100 %", [](auto& in) { in.continuityPercent = 100; }, StopReason::ContinuityTooHigh, 0, "",
     true, true, true, false},
    {"continuity -100 %", [](auto& in) { in.continuityPercent = -100; }, StopReason::ContinuityTooLow, 0, "",
     true, true, true, false},
    {"no reflected voltage", [](auto& in) { in.reflectedVoltage = 0; }, StopReason::ReflectedVoltage, 0,
     "", true, true, true, false},
    {"Auto below the supply",
     [](auto& in) {
       // Auto mode with a 300 V switch, below the example's 350 V maximum supply.
       in.options.autoReflectedVoltage = true;
       in.switchRating = 300;
     },
     StopReason::AutoReflectedVoltage, 0, "", true, true, true, false},
    {"no current density", [](auto& in) { in.currentDensity = 0; }, StopReason::CurrentDensity, 0, "",
     true, true, true, false},
    {"no primary diameter",
     [](auto& in) {
       // With entered diameters on, a zero primary diameter is read and refused.
       in.options.useWireDiameters = true;
       in.primaryWireDiameter = 0;
     },
     StopReason::PrimaryDiameter, 0, "", true, true, true, false},
    {"no diameter on row 2",
     [](auto& in) {
       // Same for the second secondary, which reports as row 2.
       in.options.useWireDiameters = true;
       in.secondaries[1].wireDiameter = 0;
     },
     StopReason::SecondaryDiameter, 2, "", true, true, true, false},
    {"Rds(on) drop above the supply", [](auto& in) { in.switchRds = 1000; },
     StopReason::NoPrimaryVoltageRds, 0, "", true, true, true, false},
    {"Unas above the supply",
     [](auto& in) {
       // Saturation mode with a 200 V drop, against the example's 200 V minimum supply.
       in.switchDropFromRds = false;
       in.switchSaturation = 200;
     },
     StopReason::NoPrimaryVoltageUnas, 0, "", true, true, true, false},
    {"field beyond the curve",
     [](auto& in) {
       // Swaps the material and raises the first output current to 20 A, so the field passes the
       // end of the material's curve.
       in.material = Materials()[11];  // 125u Kool Mu
       in.secondaries[0].current = 20;
     },
     StopReason::FieldStrength, 0, "", true, true, true, true},
    {"less than one secondary turn",
     [](auto& in) {
       // The first output becomes 0.2 V at 2 A with no diode drop, while the second output draws 2
       // A, so the first secondary gets less than one turn.
       in.secondaries[0] = {0.2, 2, 0, 0.6};
       in.secondaries[1].current = 2;
     },
     StopReason::NoSecondaryTurns, 0, "", true, true, true, true},
    {"less than one primary turn",
     [](auto& in) {
       // A zero switch drop, together with a 250 V, 8000 A first output, leaves less than one
       // primary turn.
       in.switchDropFromRds = false;
       in.switchSaturation = 0;
       in.secondaries[0] = {250, 8000, 0, 0.6};
     },
     StopReason::NoPrimaryTurns, 0, "", true, true, true, true},
    {"arithmetic beyond the double range", [](auto& in) { in.frequency = 1e-300; },
     StopReason::Undefined, 0, "", true, true, true, false},
};

// Runs every row of kStops on its own copy of the worked example.
TEST(Solve, EveryStopSaysWhyAndKeepsWhatWasFound) {
  for (const StopCase& c : kStops) {
    SCOPED_TRACE(c.name);
    DesignInputs in = WorkedExample();
    c.change(in);
    const Solution s = Solve(in);
    // ASSERT_FALSE ends the whole test, not just this row, at the first case that solves, because
    // s.stop() must not be read then.
    ASSERT_FALSE(s.ok());
    const DesignStop& stop = s.stop();
    EXPECT_EQ(stop.failure.reason, c.reason);
    EXPECT_EQ(stop.failure.row, c.row);
    EXPECT_EQ(stop.failure.subject, c.subject);
    EXPECT_EQ(stop.skinDepth.has_value(), c.skinDepth);
    // Geometry counts as kept only when both An and Ve are present.
    EXPECT_EQ(stop.An.has_value() && stop.Ve.has_value(), c.geometry);
    EXPECT_EQ(stop.materialTaken, c.materialTaken);
    EXPECT_EQ(stop.L1target.has_value(), c.inductance);
  }
}

}  // namespace
}  // namespace quenmar::calc
