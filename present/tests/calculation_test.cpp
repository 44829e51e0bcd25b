/*
 * Tests Calculate end to end on one reference design record. The first group checks the exact
 * result texts and tooltips of a full run. Others check how the options and the selectors (stack
 * count, rds, setevoe, automatic reflected voltage, entered wire diameters) change those texts.
 * Further tests check which texts a stopped run keeps or empties, and the message each stop
 * raises. Standalone tests compare the inductance texts and common::Fixed against snprintf. The
 * fixture keeps one MaterialState across all runs of a test, so material data copied by one run is
 * still there for a later run in the same test.
 */
#include "present/calculation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "common/format.h"
#include "present/result_texts.h"
#include "present/stop_messages.h"

namespace quenmar::present {
namespace {

// The reference design: the record's defaults (DC 200/290/350 V, 100 kHz,
// 125 V reflected, 600 V switch, Rds(on) 1.2 Ohm, 50 % continuity, outputs
// 24 V 2 A and 14 V 0.02 A with 0.8 V diodes) on one 60u Kool Mu ring with
// Ae = 65.4 mm2, le = 63.5 mm and ID = 14.1 mm.
record::DesignRecord ReferenceDesign() {
  // A record starts with its defaults; only the core's material and geometry are set here.
  record::DesignRecord r;
  r[record::Field::mater] = "60u Kool Mu Magnetics";
  r[record::Field::OD] = "27";
  // Written with a decimal comma on purpose: a later check expects the run to rewrite it as
  // "14.1".
  r[record::Field::ID] = "14,1";
  r[record::Field::H] = "11";
  r[record::Field::Ae] = "65.4";
  r[record::Field::le] = "63.5";
  return r;
}

// The result fields that a stopped run leaves as they were; every other result field must come
// back empty. An, Ve and Unas are checked on their own, because ResultTexts adds them separately
// from ResultFields.
bool IsKeptOnStop(record::Field f) {
  return f == record::Field::AL || f == record::Field::mue || f == record::Field::L1_unit || f == record::Field::j1 ||
         f == record::Field::Kc_min || f == record::Field::Kc_nom || f == record::Field::Kc_max;
}

// A snapshot of every result text, plus An, Ve and Unas, keyed by field. Two runs can then be
// compared as a whole with one EXPECT_EQ, and a single differing text shows up in the map diff.
std::map<record::Field, std::string> ResultTexts(const record::DesignRecord& r) {
  std::map<record::Field, std::string> texts;
  for (const record::FieldInfo& i : record::ResultFields()) texts[i.field] = r[i.field];
  for (record::Field f : {record::Field::An, record::Field::Ve, record::Field::Unas}) texts[f] = r[f];
  return texts;
}

using Tooltips = std::vector<std::pair<ResultTip, common::FixedText>>;

class CalculationTest : public ::testing::Test {
 protected:
  // Default options are value-initialized, so every option flag is off unless a test sets it with
  // a designated initializer.
  CalcOutcome Run(record::DesignRecord& r, calc::CalcOptions options = {}) {
    return Calculate(r, options, material_);
  }
  // Shared by all runs of one test, in the way the caller keeps it between runs.
  MaterialState material_;
};

TEST_F(CalculationTest, ReferenceDesignShowsEveryResultText) {
  record::DesignRecord r = ReferenceDesign();
  const CalcOutcome out = Run(r);

  // W = 554.4 uJ, Lreq ~ 1597.40 uH, mu ~ 53.91 under bias; N21 = 30, N1 = 151,
  // Uref ~ 124.83 V, L1 ~ 1590.90 uH; Umin: D ~ 0.3853, Ipk ~ 0.9637 A, k ~ 0.4995,
  // Usw ~ 0.867 V; Bpk ~ 0.1552 T, Pcore ~ 0.445 W; Kw ~ 0.195.
  const std::map<record::Field, std::string> expected = {
      {record::Field::AL, "69.8"},         {record::Field::mue, "53.9"},         {record::Field::Bm, "0.155"},
      {record::Field::Pcore, "0.445"},     {record::Field::Kw, "0.195"},         {record::Field::L1, "1.591"},
      {record::Field::L1_unit, "мГн"},     {record::Field::N1, "151"},
      {record::Field::wire1, "витков, провод 0.35 x 1"},                 {record::Field::j1, "4.747"},
      {record::Field::Uref, "124.8"},      {record::Field::Uspike, "125.2"},     {record::Field::Ipk, "0.964"},
      {record::Field::Cmin, ""},           {record::Field::Iin_min, "0.278"},    {record::Field::Iin_nom, "0.191"},
      {record::Field::Iin_max, "0.158"},   {record::Field::Dmin, "0.385"},       {record::Field::Dnom, "0.301"},
      {record::Field::Dmax, "0.263"},      {record::Field::Kc_min, "49.95"},     {record::Field::Kc_nom, "39.69"},
      {record::Field::Kc_max, "35.14"},    {record::Field::N21, "30"},           {record::Field::N22, "18"},
      {record::Field::wire21, "0.41 x 4"}, {record::Field::wire22, "0.09 x 1"},  {record::Field::U21_out, "24.00 В"},
      {record::Field::U22_out, "14.08 В"}, {record::Field::Ud21_rev, "94 В"},    {record::Field::Ud22_rev, "56 В"},
      {record::Field::Ic21, "1.658 A"},    {record::Field::Ic22, "0.017 A"},     {record::Field::j21, "4.919"},
      {record::Field::j22, "4.084"},       {record::Field::An, "156.1"},         {record::Field::Ve, "4.15"},
      {record::Field::Unas, "0.867"},
  };
  // Walks every result field, not only the expected ones: a field missing from expected must be
  // empty. This is how rows 3 to 5 of the secondary table are checked to stay empty.
  for (const auto& [f, text] : ResultTexts(r)) {
    const auto it = expected.find(f);
    // The field's key names the failing field in the output.
    EXPECT_EQ(text, it == expected.end() ? "" : it->second) << record::Info(f).key;
  }
  // Converted inputs show points for commas.
  EXPECT_EQ(r[record::Field::Ud1], "0.8");
  EXPECT_EQ(r[record::Field::I22], "0.02");
  EXPECT_EQ(r[record::Field::d11], "0.38");
  EXPECT_EQ(r[record::Field::ID], "14.1");
  EXPECT_EQ(r[record::Field::TLs], "0,28");  // the clamper's fields are not the calculation's

  // Tooltips come in the order the run sets them: skin diameter, inductance limit, primary rms at
  // maximum, nominal and minimum supply, flux swing, then one entry for each secondary row that
  // has a load.
  const Tooltips tips = {
      {ResultTip::SkinDiameter, "Диаметр провода по скин-эффекту 0.417"},
      {ResultTip::InductanceLimit, "Для полностью разрывного тока индуктивность первичной обмотки должна быть не более "
             "1.597 мГн"},
      {ResultTip::PrimaryRmsAtMax, "Действующий ток 0.321 A"},
      {ResultTip::PrimaryRmsAtNom, "Действующий ток 0.359 A"},
      {ResultTip::PrimaryRmsAtMin, "Действующий ток 0.457 A"},
      {ResultTip::FluxSwing, "Амплитуда переменной составляющей индукции 0.039 T"},
      {ResultTip::SecondaryRms1, "Действующий ток 2.598 A"},
      {ResultTip::SecondaryRms2, "Действующий ток 0.026 A"},
  };
  // Comparing whole vectors checks the order and the count as well as the texts.
  EXPECT_EQ(out.tooltips, tips);
  // Kw = 0.195 is below the fill threshold, so no warning is raised.
  EXPECT_TRUE(out.messages.empty());
  EXPECT_FALSE(out.aborted);
}

TEST_F(CalculationTest, ReferenceDesignWithEnteredDiameters) {
  record::DesignRecord r = ReferenceDesign();  // diameters 0.38, 0.6 and 0.2 mm
  // Only useWireDiameters is set; the other options keep their defaults.
  Run(r, {.useWireDiameters = true});
  EXPECT_EQ(r[record::Field::wire1], "витков, провод 0.38 x 1");
  EXPECT_EQ(r[record::Field::j1], "4.027");
  EXPECT_EQ(r[record::Field::wire21], "0.60 x 2");
  EXPECT_EQ(r[record::Field::j21], "5.063");
  EXPECT_EQ(r[record::Field::wire22], "0.20 x 1");
  EXPECT_EQ(r[record::Field::j22], "0.827");
  EXPECT_EQ(r[record::Field::Kw], "0.212");
  EXPECT_EQ(r[record::Field::N1], "151");  // the wires change nothing upstream
}

TEST_F(CalculationTest, StackOfTwoRingsActsAsOneRingOfTwiceTheSection) {
  record::DesignRecord stacked = ReferenceDesign();
  stacked[record::Field::stek] = "2";
  record::DesignRecord single = ReferenceDesign();
  single[record::Field::Ae] = "130.8";
  Run(stacked);
  Run(single);
  // The Ve texts take part in this comparison too: both designs have the same total section, so
  // both give twice one ring's volume.
  EXPECT_EQ(ResultTexts(stacked), ResultTexts(single));
  EXPECT_EQ(stacked[record::Field::Ve], "8.31");  // 4.1529 cm3 doubled
  EXPECT_EQ(stacked[record::Field::Ae], "65.4");  // the field keeps one ring's section
  EXPECT_EQ(stacked[record::Field::An], "156.1");
}

TEST_F(CalculationTest, EmptyOrZeroStackCountBecomesOneRing) {
  record::DesignRecord reference = ReferenceDesign();
  Run(reference);
  // An empty, zero or non-numeric count is read as one ring and written back as "1". A negative
  // count stops the run instead, as the stop cases show.
  for (const char* count : {"", "0", "abc"}) {
    record::DesignRecord r = ReferenceDesign();
    r[record::Field::stek] = count;
    Run(r);
    EXPECT_EQ(r[record::Field::stek], "1") << count;
    // The results also match the reference exactly, so nothing downstream sees the bad count.
    EXPECT_EQ(ResultTexts(r), ResultTexts(reference)) << count;
  }
}

TEST_F(CalculationTest, SaturationVoltageIsTakenOffOnlyAtMinimumSupply) {
  // Unas = 1 V at Umin = 201 V leaves the primary the same 200 V as no drop at
  // 200 V, while Unom and Umax are used in full in both designs.
  record::DesignRecord withDrop = ReferenceDesign();
  // rds = 0 selects the Unas mode, in which the switch is given by its saturation voltage.
  withDrop.rds = 0;
  withDrop[record::Field::Unas] = "1";
  withDrop[record::Field::Umin] = "201";
  record::DesignRecord withoutDrop = ReferenceDesign();
  withoutDrop.rds = 0;
  withoutDrop[record::Field::Unas] = "0";
  Run(withDrop);
  Run(withoutDrop);
  // In the Rds(on) mode the run writes the computed switch drop into Unas ("0.867" in the
  // reference). In this mode the entered value stays.
  EXPECT_EQ(withDrop[record::Field::Unas], "1");  // not rewritten in this mode
  // The only text that is meant to differ is copied over, so the comparison covers everything
  // else.
  withDrop[record::Field::Unas] = withoutDrop[record::Field::Unas];
  EXPECT_EQ(ResultTexts(withDrop), ResultTexts(withoutDrop));
  EXPECT_FALSE(withDrop[record::Field::N1].empty());

  // Any selector value but 1 means the switch is given by Unas.
  record::DesignRecord odd = ReferenceDesign();
  // The selector is compared against 1 only, so 2 behaves like 0.
  odd.rds = 2;
  odd[record::Field::Unas] = "0";
  Run(odd);
  EXPECT_EQ(ResultTexts(odd), ResultTexts(withoutDrop));
}

TEST_F(CalculationTest, AutoReflectedVoltageIsHalfTheSwitchHeadroom) {
  // DC: 0.5 (600 - 350) = 125 V, the manual value of the reference design.
  record::DesignRecord manual = ReferenceDesign();
  Run(manual);
  record::DesignRecord automatic = ReferenceDesign();
  // A text that is not a number proves the automatic mode never reads the field.
  automatic[record::Field::Umirror] = "not used";
  Run(automatic, {.autoReflectedVoltage = true});
  // The automatic value (125 V) equals the manual one, so every result text agrees.
  EXPECT_EQ(ResultTexts(automatic), ResultTexts(manual));

  // AC 242 V: 0.5 (600 - 1.341 * 242) = 137.739 V.
  const auto ac = [] {
    record::DesignRecord r = ReferenceDesign();
    // setevoe = 1 selects a mains supply, whose entered voltages are rectified first.
    r.setevoe = 1;
    r[record::Field::Umin] = "198";
    r[record::Field::Unom] = "220";
    r[record::Field::Umax] = "242";
    return r;
  };
  record::DesignRecord acManual = ac();
  // The value that the automatic mode is expected to compute for this mains supply, entered by
  // hand.
  acManual[record::Field::Umirror] = "137.739";
  record::DesignRecord acAuto = ac();
  Run(acManual);
  Run(acAuto, {.autoReflectedVoltage = true});
  EXPECT_EQ(ResultTexts(acAuto), ResultTexts(acManual));
}

TEST_F(CalculationTest, MainsSupplyIsTheRectifiedBusAndFillsTheCapacitor) {
  record::DesignRecord ac = ReferenceDesign();
  ac.setevoe = 1;
  ac[record::Field::Umin] = "198";
  ac[record::Field::Unom] = "220";
  ac[record::Field::Umax] = "242";
  Run(ac);
  // The same bus as a DC supply: Vmin = 1.341 * 198 - 0.03 * 295.02 = 256.6674 V,
  // Unom' = 295.02 V, Umax' = 324.522 V. Only Cmin tells them apart.
  record::DesignRecord dc = ReferenceDesign();
  dc[record::Field::Umin] = "256.6674";
  dc[record::Field::Unom] = "295.02";
  dc[record::Field::Umax] = "324.522";
  Run(dc);
  auto acTexts = ResultTexts(ac);
  auto dcTexts = ResultTexts(dc);
  EXPECT_EQ(dcTexts[record::Field::Cmin], "");
  // Cmin = 4000 Iin / (0.03 * 295.02) [uF]
  const double iin = std::stod(acTexts[record::Field::Iin_min]);
  // A tolerance of 1 uF is used because Iin_min is read back from its rounded three-decimal text.
  EXPECT_NEAR(std::stod(acTexts[record::Field::Cmin]), 4000 * iin / 8.8506, 1.0);
  // With Cmin removed, the mains design and its equivalent DC design must agree text for text.
  acTexts.erase(record::Field::Cmin);
  dcTexts.erase(record::Field::Cmin);
  EXPECT_EQ(acTexts, dcTexts);

  // Back to DC: the capacitor filled by the run before is emptied; a selector
  // other than 1 is DC as well.
  for (int selector : {0, 2}) {
    record::DesignRecord r = ac;
    r.setevoe = selector;
    Run(r);
    // The test starts from a record whose Cmin was filled by the mains run, so this checks that a
    // DC run actively empties it.
    EXPECT_EQ(r[record::Field::Cmin], "") << selector;
    EXPECT_FALSE(r[record::Field::Iin_min].empty()) << selector;
  }
}

TEST_F(CalculationTest, ContinuityBelowZeroAndNegativeHeadroomStayAsComputed) {
  record::DesignRecord r = ReferenceDesign();
  r[record::Field::Iccm] = "0";       // boundary design: the higher voltages run discontinuous
  r[record::Field::Utrmax] = "300";   // the switch rating is below Uref + Umax
  // Kc of 0 at the higher supplies and a negative switch headroom are results, not stops.
  const CalcOutcome out = Run(r);
  // Neither condition stops the run; the negative headroom is simply shown.
  EXPECT_FALSE(out.aborted);
  EXPECT_EQ(r[record::Field::Kc_max], "0.00");
  EXPECT_EQ(r[record::Field::Kc_nom], "0.00");
  EXPECT_EQ(r[record::Field::Uref], "124.0");
  EXPECT_EQ(r[record::Field::Uspike], "-174.0");  // 300 - 124.0 - 350
  EXPECT_EQ(r[record::Field::Dmax], "0.206");  // the discontinuous-mode duty
}

TEST_F(CalculationTest, EmptyRowIsSkippedWhileLaterRowsAreComputed) {
  record::DesignRecord r = ReferenceDesign();
  // Row 4 is filled while row 3 is left empty.
  r[record::Field::U24] = "5";
  r[record::Field::I24] = "0,1";
  r[record::Field::Ud4] = "0,5";
  const CalcOutcome out = Run(r);
  // Secondary(first, k) is the field k rows after first, so offsets 2, 3 and 4 are rows 3, 4 and
  // 5: empty, filled and empty.
  for (record::Field first : {record::Field::N21, record::Field::wire21, record::Field::U21_out, record::Field::Ud21_rev, record::Field::Ic21,
                      record::Field::j21}) {
    EXPECT_EQ(r[record::Secondary(first, 2)], "") << record::Info(first).key;
    EXPECT_NE(r[record::Secondary(first, 3)], "") << record::Info(first).key;
    EXPECT_EQ(r[record::Secondary(first, 4)], "") << record::Info(first).key;
  }
  // N24 = N21 * 5.5 V / 24.8 V raised to the next whole turn; the output
  // voltage is what the whole turns give, less the diode.
  const double n21 = std::stod(r[record::Field::N21]);
  // 24.8 V is row 1's 24 V plus its 0.8 V diode, and 5.5 V is row 4's 5 V plus 0.5 V. With N21 =
  // 30 this would be 30 * 5.5 / 24.8 = 6.65, raised to 7 turns.
  const double n24 = std::ceil(n21 * 5.5 / 24.8);
  EXPECT_EQ(r[record::Field::N24], common::Fixed(n24, 0));
  // With those 7 turns the output would be 7 * 24.8 / 30 - 0.5 = 5.29 V.
  EXPECT_EQ(r[record::Field::U24_out], common::Fixed(n24 * 24.8 / n21 - 0.5, 2) + " В");
  const auto hasTip = [&](ResultTip id) {
    return std::any_of(out.tooltips.begin(), out.tooltips.end(),
                       [&](const auto& t) { return t.first == id; });
  };
  // A skipped row sets no rms tooltip, and the rows after it still set theirs.
  EXPECT_FALSE(hasTip(ResultTip::SecondaryRms3));
  EXPECT_TRUE(hasTip(ResultTip::SecondaryRms4));
}

TEST_F(CalculationTest, UnloadedSecondaryCarriesNoCapacitorCurrent) {
  record::DesignRecord r = ReferenceDesign();
  // Row 2 keeps its voltage, so the row is still computed; only its load is zero.
  r[record::Field::I22] = "0";
  const CalcOutcome out = Run(r);
  EXPECT_FALSE(out.aborted);
  EXPECT_EQ(r[record::Field::Ic22], "0.000 A");
  EXPECT_EQ(r[record::Field::j22], "0.000");
  // With zero current the wire choice falls to its smallest size.
  EXPECT_EQ(r[record::Field::wire22], "0.01 x 1");  // no current: the thinnest wire
}

TEST_F(CalculationTest, UnknownMaterialKeepsTheEarlierMaterialData) {
  record::DesignRecord reference = ReferenceDesign();
  Run(reference);
  record::DesignRecord r = ReferenceDesign();
  r[record::Field::mater] = "Ferrite N87";  // only a project file can bring such a name
  // The name matches no catalogue entry, but the material data copied by the reference run is
  // still held in material_.
  const CalcOutcome out = Run(r);
  EXPECT_FALSE(out.aborted);
  // The run uses that copy, so every text equals the reference.
  EXPECT_EQ(ResultTexts(r), ResultTexts(reference));
  ASSERT_TRUE(material_.entry.has_value());
  // An unknown name leaves the copy untouched.
  EXPECT_EQ(material_.entry->name, "60u Kool Mu Magnetics");

  // A found material replaces the copy.
  r[record::Field::mater] = "МП140 Россия";
  Run(r);
  // A material that is found overwrites the copy.
  EXPECT_EQ(material_.entry->name, "МП140 Россия");
}

TEST(ResultTextTest, InductanceSwitchesToMillihenryAt1000Microhenry) {
  struct Case {
    double uH;
    const char* value;
    const char* unit;
  };
  // 999.9 stays in uH with three decimals. From exactly 1000 the value is divided by 1000, so
  // 1590.9 becomes "1.591".
  for (const Case& c : {Case{999.9, "999.900", "мкГн"}, Case{1000, "1.000", "мГн"},
                        Case{1590.9, "1.591", "мГн"}, Case{0.5, "0.500", "мкГн"}}) {
    EXPECT_EQ(InductanceValue(c.uH).view(), c.value) << c.uH;
    EXPECT_EQ(InductanceUnit(c.uH), c.unit) << c.uH;
  }
  const std::string prefix =
      "Для полностью разрывного тока индуктивность первичной обмотки должна быть не более ";
  EXPECT_EQ(InductanceLimitTip(1597.40).view(), prefix + "1.597 мГн");
  // Below 1000 uH the limit tip uses one decimal, unlike the L1 value.
  EXPECT_EQ(InductanceLimitTip(850).view(), prefix + "850.0 мкГн");
  EXPECT_EQ(InductanceLimitTip(1000).view(), prefix + "1.000 мГн");
}

TEST_F(CalculationTest, SmallInductanceIsShownInMicrohenry) {
  record::DesignRecord r = ReferenceDesign();
  r[record::Field::F] = "200";
  const CalcOutcome out = Run(r);
  EXPECT_EQ(r[record::Field::L1_unit], "мкГн");
  // At 200 kHz L1 falls below 1000 uH, so the value and unit switch to uH.
  EXPECT_EQ(r[record::Field::L1], "722.764");
  // Index 1 is the inductance limit, because the run sets the skin diameter first and the limit
  // second.
  EXPECT_TRUE(out.tooltips.at(1).second.ends_with(" не более 798.7 мкГн"))
      << out.tooltips.at(1).second;
}

TEST(ResultTextTest, FixedDecimalsMatchTheCFormat) {
  // The C library formats in the "C" locale here; the texts must agree with
  // it digit for digit, ties and values just beside them included.
  std::vector<double> values = {0,      -0.0,   0.5,     1.5,      2.5,       0.0005,  0.0015,
                                0.125,  0.375,  -0.0004, 124.83,   1590.9,    0.38532, 1e15 + 0.3,
                                123456789.987654,       4503599627370495.5,  1e300, -2.5e-7};
  // A fixed seed keeps the random values the same from one test run to the next.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> exponent(-8, 17), mantissa(-1, 1);
  // Random signs and magnitudes from about 1e-8 to 1e17, covering both tiny fractions and values
  // with no fractional digits left.
  for (int i = 0; i < 20000; ++i) values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
  for (int i = 0; i < 2000; ++i) {  // exact decimal ties and their neighbours
    // E.g. 1234 gives 1.2345, a halfway point for three decimals, along with the adjacent doubles
    // below and above it.
    const double tie = (static_cast<double>(rng() % 100000) + 0.5) / 1000;
    values.insert(values.end(), {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e9)});
  }
  for (double v : values) {
    for (int decimals : {0, 1, 2, 3}) {
      char expected[512];
      std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
      ASSERT_EQ(common::Fixed(v, decimals), expected) << v << " with " << decimals;
      // A longer earlier text must be wholly replaced by AssignFixed, with no tail of the old text
      // left over.
      std::string field = "an earlier, longer text of the field";
      common::AssignFixed(field, v, decimals, " В");
      ASSERT_EQ(field, std::string(expected) + " В") << v << " with " << decimals;
    }
  }
}

// Copper of the reference design's windings [mm2]: primary 151 turns of 0.35 mm,
// secondary 1 30 turns of 4 x 0.41 mm, secondary 2 18 turns of 0.09 mm.
const double kReferenceCopper =
    std::numbers::pi / 4 * (151 * 0.35 * 0.35 + 30 * 4 * 0.41 * 0.41 + 18 * 0.09 * 0.09);

// The fill factor is copper over window, and the window is pi * ID^2 / 4. Each case solves ID for
// its target fill. For fill 0.5 the window is 30.49 / 0.5 = 60.97 mm2, which gives ID = 8.81 mm.
TEST_F(CalculationTest, WindowFillWarningStartsAbove0305) {
  // The inner diameter changes only the window, so it sets the fill factor.
  struct Case {
    double fill;
    bool warns;
  };
  // 0.304 and 0.306 sit on either side of 0.305, the threshold the test name gives.
  for (const Case& c : {Case{0.195, false}, Case{0.301, false}, Case{0.304, false},
                        Case{0.306, true}, Case{0.5, true}}) {
    record::DesignRecord r = ReferenceDesign();
    const double window = kReferenceCopper / c.fill;
    // Nine decimals keep ID precise enough for Kw to round to the intended three decimals.
    r[record::Field::ID] = common::Fixed(std::sqrt(4 * window / std::numbers::pi), 9);
    const CalcOutcome out = Run(r);
    // The fill the run reports must be the one the case aimed for, so the warning is judged on
    // that value.
    EXPECT_EQ(r[record::Field::Kw], common::Fixed(c.fill, 3)) << c.fill;
    EXPECT_FALSE(out.aborted);
    if (c.warns) {
      ASSERT_EQ(out.messages.size(), 1u) << c.fill;
      EXPECT_EQ(out.messages[0], kWindowFillMessage);
      // The literal checks the constant's text itself as well as its use.
      EXPECT_EQ(out.messages[0],
                "Коэффициент заполнения окна больше 0,3.\nПросчитайте размещаемость обмотки или "
                "выберите сердечник большего размера.");
    } else {
      EXPECT_TRUE(out.messages.empty()) << c.fill;
    }
    // The warning changes no result.
    EXPECT_EQ(r[record::Field::N1], "151");
    EXPECT_EQ(r[record::Field::Ic21], "1.658 A");
  }
}

TEST_F(CalculationTest, FieldStrengthStopAfterAGoodRun) {
  record::DesignRecord r = ReferenceDesign();
  Run(r);
  const auto before = ResultTexts(r);

  // 125u Kool Mu with a 20 A output drives the field past the end of its curve.
  r[record::Field::mater] = "125u Kool Mu Magnetics";
  r[record::Field::I21] = "20";
  r[record::Field::ID] = "15";
  r[record::Field::Unas] = "0,5";  // converted, but not rewritten by the stopped run
  const CalcOutcome out = Run(r);

  // A stop sets aborted and raises exactly one message.
  EXPECT_TRUE(out.aborted);
  ASSERT_EQ(out.messages.size(), 1u);
  EXPECT_EQ(out.messages[0],
            "Напряженность магнитного поля получается слишком велика.\nРасчеты прерваны.\n"
            "Выберите сердечник с меньшей проницаемостью\nили выберите сердечник большего "
            "размера.");
  // Each result field is either kept from the good run or emptied, following IsKeptOnStop.
  for (const record::FieldInfo& i : record::ResultFields()) {
    if (IsKeptOnStop(i.field))
      EXPECT_EQ(r[i.field], before.at(i.field)) << i.key;
    else
      EXPECT_EQ(r[i.field], "") << i.key;
  }
  // AL and mue still show the earlier good run's values, not values of the new material.
  EXPECT_EQ(r[record::Field::AL], "69.8");
  EXPECT_EQ(r[record::Field::mue], "53.9");
  // An follows the new ID of 15 mm: pi / 4 * 15^2 = 176.7 mm2.
  EXPECT_EQ(r[record::Field::An], "176.7");  // the new geometry
  // Ve is unchanged because Ae and le were not changed.
  EXPECT_EQ(r[record::Field::Ve], "4.15");
  EXPECT_EQ(r[record::Field::Unas], "0.5");
  ASSERT_EQ(out.tooltips.size(), 2u);
  EXPECT_EQ(out.tooltips[0].first, ResultTip::SkinDiameter);
  EXPECT_EQ(out.tooltips[1].first, ResultTip::InductanceLimit);
  // The limit tip set before the stop reflects the new material and load.
  EXPECT_TRUE(out.tooltips[1].second.ends_with(" не более 157.3 мкГн")) << out.tooltips[1].second;
}

// An input change that makes a step of the run undefined, and words of the
// message that must name the field to correct.
struct StopCase {
  const char* name;
  // Applied after a good run and before the run that must stop.
  void (*change)(record::DesignRecord&, calc::CalcOptions&, MaterialState&);
  // A substring that the stop message must contain, naming the field to correct.
  const char* words;
};

// Assigns text as a user would type it into field f.
void Set(record::DesignRecord& r, record::Field f, const char* text) { r[f] = text; }

const StopCase kStopCases[] = {
    {"zero frequency", [](auto& r, auto&, auto&) { Set(r, record::Field::F, "0"); },
     "Частота преобразования должна быть больше нуля.\nРасчеты прерваны.\n"
     "Укажите частоту преобразования, кГц."},
    {"negative frequency", [](auto& r, auto&, auto&) { Set(r, record::Field::F, "-100"); },
     "частоту преобразования, кГц"},
    {"frequency that is not a number", [](auto& r, auto&, auto&) { Set(r, record::Field::F, "abc"); },
     "частоту преобразования, кГц"},
    {"infinite frequency", [](auto& r, auto&, auto&) { Set(r, record::Field::F, "1e999"); },
     "«Частота преобразования, кГц» не является конечным числом"},
    {"undefined continuity", [](auto& r, auto&, auto&) { Set(r, record::Field::Iccm, "nan"); },
     "«Неразрывность тока, %»"},
    {"infinite current in a row without voltage",
     [](auto& r, auto&, auto&) { Set(r, record::Field::I23, "inf"); }, "«I ном, А» обмотки 3"},
    {"infinite diode drop", [](auto& r, auto&, auto&) { Set(r, record::Field::Ud1, "-1e400"); },
     "«Ud f, В» обмотки 1"},
    {"infinite entered diameter",
     [](auto& r, auto& o, auto&) {
       // The entered diameters are read only with this option on.
       o.useWireDiameters = true;
       Set(r, record::Field::d21, "inf");
     },
     "«Диаметр провода» обмотки 1"},
    {"infinite inner diameter", [](auto& r, auto&, auto&) { Set(r, record::Field::ID, "inf"); },
     "«Внутренний диаметр, мм»"},
    {"negative ring count", [](auto& r, auto&, auto&) { Set(r, record::Field::stek, "-2"); },
     "Число колец в пакете"},
    {"no inner diameter", [](auto& r, auto&, auto&) { Set(r, record::Field::ID, ""); },
     "внутренний диаметр, мм"},
    {"no cross-section", [](auto& r, auto&, auto&) { Set(r, record::Field::Ae, "0"); },
     "площадь сечения магнитопровода Ae, мм2"},
    {"negative path length", [](auto& r, auto&, auto&) { Set(r, record::Field::le, "-63.5"); },
     "длину средней линии le, мм"},
    {"no material known on a first run",
     [](auto& r, auto&, auto& m) {
       // Clears the material kept from the good run, so no earlier copy can stand in.
       m = {};
       Set(r, record::Field::mater, "Ferrite N87");
     },
     "Материал кольца"},
    {"no nominal supply", [](auto& r, auto&, auto&) { Set(r, record::Field::Unom, "0"); },
     "питание (мин., ном., макс.), В"},
    {"no maximum supply", [](auto& r, auto&, auto&) { Set(r, record::Field::Umax, ""); },
     "питание (мин., ном., макс.), В"},
    {"no voltage on secondary 1", [](auto& r, auto&, auto&) { Set(r, record::Field::U21, "-0,8"); },
     "Uном, В и Ud f, В обмотки 1"},
    {"negative load current", [](auto& r, auto&, auto&) { Set(r, record::Field::I22, "-0,02"); },
     "I ном, А обмотки 2"},
    {"no output power",
     [](auto& r, auto&, auto&) {
       Set(r, record::Field::I21, "0");
       Set(r, record::Field::I22, "");
     },
     "I ном, А"},
    {"continuity of 100 %", [](auto& r, auto&, auto&) { Set(r, record::Field::Iccm, "100"); },
     "неразрывность тока, %"},
    {"continuity above 100 % from a project file",
     [](auto& r, auto&, auto&) { Set(r, record::Field::Iccm, "150"); }, "неразрывность тока, %"},
    {"continuity of -100 %", [](auto& r, auto&, auto&) { Set(r, record::Field::Iccm, "-100"); },
     "неразрывность тока, %"},
    {"no reflected voltage", [](auto& r, auto&, auto&) { Set(r, record::Field::Umirror, "0"); },
     "отраженное напряжение, не более, В"},
    {"Auto with a switch rating below the supply",
     [](auto& r, auto& o, auto&) {
       o.autoReflectedVoltage = true;
       Set(r, record::Field::Utrmax, "300");
     },
     "макс. допуст. напряжение на ключе, В"},
    {"no current density", [](auto& r, auto&, auto&) { Set(r, record::Field::j, ""); },
     "плотность тока, А/мм2"},
    {"no primary diameter",
     [](auto& r, auto& o, auto&) {
       o.useWireDiameters = true;
       Set(r, record::Field::d11, "0");
     },
     "диаметр провода первичной обмотки"},
    {"no diameter for secondary 2",
     [](auto& r, auto& o, auto&) {
       o.useWireDiameters = true;
       Set(r, record::Field::d22, "");
     },
     "диаметр провода обмотки 2"},
    {"no minimum supply", [](auto& r, auto&, auto&) { Set(r, record::Field::Umin, "0"); },
     "питание (мин., ном., макс.), В"},
    {"Rds(on) drop above the supply", [](auto& r, auto&, auto&) { Set(r, record::Field::Rds, "1000"); },
     "сопротивление канала Rds(on), Ом"},
    {"saturation voltage above the supply",
     [](auto& r, auto&, auto&) {
       // In the Unas mode a 200 V drop leaves no voltage on the primary at the 200 V minimum
       // supply.
       r.rds = 0;
       Set(r, record::Field::Unas, "200");
     },
     "напряжение насыщения Uнас., В"},
    {"mains ripple above the minimum bus voltage",
     [](auto& r, auto&, auto&) {
       // A mains supply with a 5 V minimum leaves no voltage after the ripple is taken off.
       r.setevoe = 1;
       Set(r, record::Field::Umin, "5");
     },
     "питание (мин., ном., макс.), В"},
    {"less than one secondary turn",
     [](auto& r, auto&, auto&) {
       // A 0.2 V output with no diode drop, while row 2 carries most of the power, leaves
       // secondary 1 with no whole turn.
       Set(r, record::Field::U21, "0,2");
       Set(r, record::Field::Ud1, "0");
       Set(r, record::Field::I22, "2");
     },
     "Число витков обмотки 1"},
    {"less than one primary turn",
     [](auto& r, auto&, auto&) {
       // A 250 V output at 8000 A, with no switch drop, leaves the primary with no whole turn.
       r.rds = 0;
       Set(r, record::Field::Unas, "0");
       Set(r, record::Field::U21, "250");
       Set(r, record::Field::Ud1, "0");
       Set(r, record::Field::I21, "8000");
     },
     "Число витков первичной обмотки"},
    {"arithmetic beyond the double range", [](auto& r, auto&, auto&) { Set(r, record::Field::F, "1e-300"); },
     "Проверьте исходные данные"},
    {"field strength beyond the curve",
     [](auto& r, auto&, auto&) {
       Set(r, record::Field::mater, "125u Kool Mu Magnetics");
       Set(r, record::Field::I21, "20");
     },
     "Выберите сердечник с меньшей проницаемостью"},
};

// Looks for the texts printf writes for infinities and NaNs, which no result text may contain.
bool HasInfOrNan(std::string_view text) {
  return text.find("inf") != std::string::npos || text.find("nan") != std::string::npos;
}

TEST_F(CalculationTest, UndefinedInputsStopTheRunWithAMessage) {
  for (const StopCase& c : kStopCases) {
    SCOPED_TRACE(c.name);
    record::DesignRecord r = ReferenceDesign();
    Run(r);  // a good run first, so that the kept texts are not empty
    calc::CalcOptions options;
    // Each case makes its change after the good run, so the kept texts being checked are not
    // empty.
    c.change(r, options, material_);
    // The stopped run converts Unas but does not write a result into it, so the expected text is
    // the entered one with commas made points.
    std::string unasAtStart = r[record::Field::Unas];
    std::replace(unasAtStart.begin(), unasAtStart.end(), ',', '.');
    // Snapshot after the change, so that a change to a result field would also count as kept.
    const auto before = ResultTexts(r);

    const CalcOutcome out = Run(r, options);

    EXPECT_TRUE(out.aborted);
    ASSERT_EQ(out.messages.size(), 1u);
    const std::string& message = out.messages[0];
    EXPECT_NE(message.find(c.words), std::string::npos) << message;
    // "<what is wrong>.\nРасчеты прерваны.\n<what to correct>"
    const std::string stopped = ".\nРасчеты прерваны.\n";
    const auto at = message.find(stopped);
    EXPECT_NE(at, std::string::npos) << message;
    // The first line break must be the one just after the stop notice's leading period, so the
    // sentence of what is wrong stays on one line.
    EXPECT_EQ(message.find('\n'), at + 1) << message;
    // Some text of what to correct must follow the notice.
    EXPECT_GT(message.size(), at + stopped.size()) << message;

    for (const record::FieldInfo& i : record::ResultFields()) {
      EXPECT_EQ(r[i.field], IsKeptOnStop(i.field) ? before.at(i.field) : "") << i.key;
    }
    EXPECT_EQ(r[record::Field::Unas], unasAtStart);
    // An and Ve are written by the stopped run, yet even an infinite inner diameter must not put
    // inf or nan into them.
    EXPECT_FALSE(HasInfOrNan(r[record::Field::An]) || HasInfOrNan(r[record::Field::Ve])) << r[record::Field::An];
    // A stop leaves at most the skin-diameter and inductance-limit tips, and neither may show inf
    // or nan.
    for (const auto& [tip, text] : out.tooltips) {
      EXPECT_TRUE(tip == ResultTip::SkinDiameter || tip == ResultTip::InductanceLimit)
          << static_cast<int>(tip);
      EXPECT_FALSE(HasInfOrNan(text)) << text;
    }
  }
}

// Fields that the chosen options or selectors make unused may hold infinities, NaNs or zero
// without stopping the run.
TEST_F(CalculationTest, InputsTheRunDoesNotUseMayHoldAnything) {
  struct Case {
    const char* name;
    void (*change)(record::DesignRecord&, calc::CalcOptions&);
  };
  const Case cases[] = {
      {"Unas while Rds(on) gives the switch", [](auto& r, auto&) { Set(r, record::Field::Unas, "inf"); }},
      {"Rds(on) while Unas gives the switch",
       [](auto& r, auto&) {
         r.rds = 0;
         Set(r, record::Field::Rds, "nan");
       }},
      {"Umirror under Auto",
       [](auto& r, auto& o) {
         o.autoReflectedVoltage = true;
         Set(r, record::Field::Umirror, "-1e999");
       }},
      {"diameters while computed", [](auto& r, auto&) { Set(r, record::Field::d21, "inf"); }},
      {"diameter of an empty row",
       [](auto& r, auto& o) {
         // Entered diameters are on, but row 3 has no voltage, so its diameter is never read.
         o.useWireDiameters = true;
         Set(r, record::Field::d23, "inf");
       }},
      {"outer diameter and height",
       [](auto& r, auto&) {
         // The outer diameter and the height are not read by the run at all.
         Set(r, record::Field::OD, "inf");
         Set(r, record::Field::H, "0");
       }},
  };
  for (const Case& c : cases) {
    record::DesignRecord r = ReferenceDesign();
    calc::CalcOptions options;
    c.change(r, options);
    const CalcOutcome out = Run(r, options);
    EXPECT_FALSE(out.aborted) << c.name;
    // A non-empty N1 shows the run went all the way through.
    EXPECT_FALSE(r[record::Field::N1].empty()) << c.name;
    for (const auto& [f, text] : ResultTexts(r)) EXPECT_FALSE(HasInfOrNan(text)) << c.name;
  }
}

}  // namespace
}  // namespace quenmar::present
