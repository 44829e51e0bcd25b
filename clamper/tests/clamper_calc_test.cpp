/*
 * Tests the clamper window's text layer against the worked example. It covers the mode labels,
 * both clamp modes, comma handling, the capacitor's decimals, diode choice, the ringing
 * calculation with its unit label, the exchange with the design record, and the refusals. Each
 * test starts from Example, which fills every input as text and applies the mode's labels. It then
 * edits single fields, runs CalcClamp or CalcParasitics and compares the resulting strings
 * exactly, so any change in the number of decimals shows up here.
 */
#include "clamper/clamper_calc.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quenmar::clamper {
namespace {

using CF = ClampField;

// The worked example: Ls = 19 µH, Ipk = 0.5 A, Uclamp = 100 V, Ceq = 49 pF,
// Uref = 110 V, F = 110 kHz, so C0 = 19 · 0.25 / 100² = 0.000475 µF.
ClamperFields Example(int mode = 0) {
  ClamperFields f;
  f[CF::Uref] = "110";
  f[CF::Uclamp] = "100";
  f[CF::Ipk] = "0.5";
  f[CF::Ls] = "19";
  f[CF::F] = "110";
  f[CF::Ceq] = "49";
  f[CF::Cclamp] = "0.426";
  f[CF::L1] = "1010";
  f[CF::L1unit] = "мкГн";
  f[CF::TL1] = "1.4";
  f[CF::TLs] = "0.2";
  // ApplyClampMode is run so that ResultCaption and ResultUnit match the requested mode.
  f.mode = mode;
  ApplyClampMode(f);
  return f;
}

TEST(ClampMode, LabelAndUnitOfTheFirstResultFollowTheMode) {
  // A default ClamperFields has mode 0, which selects the direct labels.
  ClamperFields f;
  ApplyClampMode(f);
  EXPECT_EQ(f[CF::ResultCaption], "Емкость конденсатора");
  EXPECT_EQ(f[CF::ResultUnit], "нФ");
  f.mode = 1;
  ApplyClampMode(f);
  EXPECT_EQ(f[CF::ResultCaption], "Амплитуда выброса");
  EXPECT_EQ(f[CF::ResultUnit], "В");
}

TEST(CalcClamp, DirectModeWorkedExample) {
  ClamperFields f = Example();
  ASSERT_FALSE(CalcClamp(f));
  // C = 1000 · C0 − Ceq / 1000 = 0.475 − 0.049 nF.
  EXPECT_EQ(f[CF::Result], "0.426");
  // Direct mode writes its capacitor back into Cclamp.
  EXPECT_EQ(f[CF::Cclamp], "0.426");
  // R1 = 1 / (ln(132 / 110) · 110 · C0); P1 = (20² / 2 + 20 · 110) · C0 · 110 · 0.0015.
  EXPECT_EQ(f[CF::Resistor], "114.566");
  EXPECT_EQ(f[CF::ResistorPower], "0.188");
  // The fast-diode case drains the whole spike: ln(210 / 110), factor 0.001.
  EXPECT_EQ(f[CF::FastResistor], "29.598");
  EXPECT_EQ(f[CF::FastResistorPower], "0.836");
  EXPECT_EQ(f[CF::Diode], "FR107");
  // In direct mode Uclamp is an input and stays as typed.
  EXPECT_EQ(f[CF::Uclamp], "100");
}

TEST(CalcClamp, ReverseModeGivesBackTheSpikeAndKeepsTheFastDiodeRows) {
  ClamperFields f = Example(1);
  // Marked values show whether reverse mode writes or clears the fast-diode rows; it does neither.
  f[CF::FastResistor] = "earlier 1025";
  f[CF::FastResistorPower] = "earlier 1026";
  // A spike that does not fit the capacitor: reverse mode reads it, but the result stays 100 V and
  // the field is not overwritten.
  f[CF::Uclamp] = "77";
  ASSERT_FALSE(CalcClamp(f));
  // Ct = 49e-6 + 0.426e-3 = 0.000475 µF; U = 0.5 · √(19 / 0.000475) = 100 V.
  EXPECT_EQ(f[CF::Result], "100.0");
  EXPECT_EQ(f[CF::Resistor], "114.566");
  EXPECT_EQ(f[CF::ResistorPower], "0.188");
  EXPECT_EQ(f[CF::Diode], "FR107");
  EXPECT_EQ(f[CF::FastResistor], "earlier 1025");
  EXPECT_EQ(f[CF::FastResistorPower], "earlier 1026");
  EXPECT_EQ(f[CF::Uclamp], "77");
  // Reverse mode reads Cclamp but never rewrites it.
  EXPECT_EQ(f[CF::Cclamp], "0.426");
}

TEST(CalcClamp, SwitchingToReverseAfterDirectReturnsTheWantedSpike) {
  ClamperFields f = Example();
  // Cclamp is emptied so that the reverse run can only use what the direct run wrote there.
  f[CF::Cclamp] = "";
  f[CF::Uclamp] = "150";
  ASSERT_FALSE(CalcClamp(f));
  // The same fields are then run in reverse mode, so the capacitor shown by the direct run should
  // give back the 150 V spike.
  f.mode = 1;
  ASSERT_FALSE(CalcClamp(f));
  // Cclamp carries 1007 of the direct run, shown with three decimals, so
  // the spike comes back to within a volt or so.
  EXPECT_NEAR(std::stod(f[CF::Result]), 150.0, 1.0);
}

TEST(CalcClamp, DecimalCommasOfAllSevenInputsBecomePointsInBothModes) {
  for (int mode : {0, 1}) {
    ClamperFields f = Example(mode);
    f[CF::Ipk] = "0,5";
    f[CF::Uclamp] = "100,0";
    f[CF::Ls] = "19,0";
    f[CF::Uref] = "110,0";
    f[CF::F] = "110,0";
    f[CF::Ceq] = "49,0";
    f[CF::Cclamp] = "0,426";
    ASSERT_FALSE(CalcClamp(f)) << "mode " << mode;
    // Cclamp is left out of this list because direct mode overwrites it with Result; mode 1 checks
    // it separately below.
    for (CF in : {CF::Ipk, CF::Uclamp, CF::Ls, CF::Uref, CF::F, CF::Ceq})
      EXPECT_EQ(f[in].find(','), std::string::npos) << f[in];
    // The results equal the point-notation example, which shows the commas were read as decimal
    // separators.
    EXPECT_EQ(f[CF::Result], mode == 0 ? "0.426" : "100.0");
    if (mode == 1) {
      EXPECT_EQ(f[CF::Cclamp], "0.426");
    }
  }
}

// C0 = 1 µF exactly (Ls = 1, Ipk = 1, Uclamp = 1), so C = 1000 − Ceq / 1000
// lands exactly on the format boundaries.
TEST(CalcClamp, CapacitorDecimalsFollowItsSize) {
  struct Case {
    const char* ceq;
    const char* shown;
  };
  // With C0 = 1 µF, Ceq = 990001 pF gives 1000 − 990.001 = 9.999 nF, just under the three-decimal
  // limit. 899600 gives 100.4, which is shown without decimals.
  const Case cases[] = {
      {"990001", "9.999"},   // below 10: three decimals
      {"990000", "10.0"},    // exactly 10: one decimal
      {"900000", "100.0"},   // exactly 100: one decimal
      {"899600", "100"},     // 100.4: none
      {"0", "1000"},
      {"1010000", "-10.000"},  // drain capacitance above the need: negative, three decimals
  };
  for (const Case& c : cases) {
    ClamperFields f = Example();
    f[CF::Ls] = "1";
    f[CF::Ipk] = "1";
    f[CF::Uclamp] = "1";
    f[CF::Ceq] = c.ceq;
    // A negative capacitor is not refused; it is formatted like any value below 10.
    ASSERT_FALSE(CalcClamp(f)) << c.ceq;
    EXPECT_EQ(f[CF::Result], c.shown) << "Ceq " << c.ceq;
    EXPECT_EQ(f[CF::Cclamp], c.shown);
  }
}

TEST(CalcClamp, DiodeByCurrentAmplitude) {
  struct Case {
    const char* ipk;
    const char* diode;
  };
  // Pairs on either side of each step pin the thresholds: 1.5 A still gives FR107 and 1.51 gives
  // FR207, 3 already gives FR307, and 5.01 gives FR607. Both modes are run because each writes
  // Diode.
  const Case cases[] = {{"1.5", "FR107"}, {"1.51", "FR207"}, {"2.99", "FR207"}, {"3", "FR307"},
                        {"5", "FR307"},   {"5.01", "FR607"}, {"40", "FR607"}};
  for (int mode : {0, 1})
    for (const Case& c : cases) {
      ClamperFields f = Example(mode);
      f[CF::Ipk] = c.ipk;
      ASSERT_FALSE(CalcClamp(f)) << c.ipk;
      EXPECT_EQ(f[CF::Diode], c.diode) << "Ipk " << c.ipk << " mode " << mode;
    }
}

TEST(CalcParasitics, WorkedExampleAndTransfer) {
  // Ceq = 1.4² / (4π² · 1010) · 10⁶ pF; Ls = 1010 · 0.2² / 1.4² µH.
  ClamperFields f = Example();
  // Without transfer only the found values change; Ceq and Ls keep the example's 49 and 19.
  ASSERT_FALSE(CalcParasitics(f, false));
  EXPECT_EQ(f[CF::CeqFound], "49.16");
  EXPECT_EQ(f[CF::LsFound], "20.61");
  EXPECT_EQ(f[CF::Ceq], "49");
  EXPECT_EQ(f[CF::Ls], "19");

  // A second run with transfer copies the rounded found texts into the inputs.
  ASSERT_FALSE(CalcParasitics(f, true));
  EXPECT_EQ(f[CF::Ceq], "49.16");
  EXPECT_EQ(f[CF::Ls], "20.61");
}

TEST(CalcParasitics, MillihenryLabelScalesL1) {
  ClamperFields micro = Example();
  ClamperFields milli = Example();
  // 1,01 mH equals the example's 1010 µH. The comma also checks that L1 is read by the number
  // rule.
  milli[CF::L1] = "1,01";
  milli[CF::L1unit] = "мГн";
  ASSERT_FALSE(CalcParasitics(micro, false));
  ASSERT_FALSE(CalcParasitics(milli, false));
  EXPECT_EQ(milli[CF::L1], "1.01");
  EXPECT_EQ(milli[CF::CeqFound], micro[CF::CeqFound]);
  EXPECT_EQ(milli[CF::LsFound], micro[CF::LsFound]);
  // Any other label is taken as µH.
  ClamperFields other = Example();
  // A lower-case label is not recognised, so 1.01 is taken as µH and the results differ.
  other[CF::L1unit] = "мгн";
  other[CF::L1] = "1.01";
  ASSERT_FALSE(CalcParasitics(other, false));
  EXPECT_NE(other[CF::CeqFound], micro[CF::CeqFound]);
}

TEST(ClampDesignExchange, TenValuesComeInAndOnlyTheFiveInputsGoBack) {
  record::DesignRecord design;
  design[record::Field::Uref] = "124.8";
  design[record::Field::L1] = "1.591";
  design[record::Field::L1_unit] = "мГн";
  design[record::Field::Ipk] = "0.964";
  design[record::Field::F] = "100";
  ClamperFields f;
  // Set beforehand to show that CopyDesignIn leaves Cclamp alone.
  f[CF::Cclamp] = "0.5";
  CopyDesignIn(design, f);
  EXPECT_EQ(f[CF::Uref], "124.8");
  EXPECT_EQ(f[CF::L1], "1.591");
  EXPECT_EQ(f[CF::L1unit], "мГн");
  EXPECT_EQ(f[CF::Ipk], "0.964");
  EXPECT_EQ(f[CF::F], "100");
  EXPECT_EQ(f[CF::Uclamp], "100");  // the record's defaults
  EXPECT_EQ(f[CF::Ceq], "64");
  EXPECT_EQ(f[CF::Ls], "31");
  EXPECT_EQ(f[CF::TL1], "2");
  EXPECT_EQ(f[CF::TLs], "0,28");
  EXPECT_EQ(f[CF::Cclamp], "0.5");  // kept by the window, not the design

  // Appending a marker to every exchanged field shows which ones HandBackToDesign copies.
  for (CF in : {CF::Uref, CF::L1, CF::L1unit, CF::Ipk, CF::F, CF::Uclamp, CF::Ceq, CF::Ls,
                CF::TL1, CF::TLs})
    f[in] += "x";
  // A copy taken before handing back gives the expected value for both groups.
  const record::DesignRecord before = design;
  HandBackToDesign(f, design);
  for (record::Field back : {record::Field::Uclamp, record::Field::Ceq, record::Field::Ls, record::Field::TL1, record::Field::TLs})
    EXPECT_EQ(design[back], before[back] + "x") << record::Info(back).key;
  for (record::Field kept : {record::Field::Uref, record::Field::L1, record::Field::L1_unit, record::Field::Ipk, record::Field::F})
    EXPECT_EQ(design[kept], before[kept]) << record::Info(kept).key;
}

// An input that makes a step undefined stops the calculation with a message
// naming what to correct, and empties exactly the results that calculation
// writes, so nothing reads "inf", "nan" or a stale figure.
TEST(ClamperUndefinedInputs, StopWithAMessageAndEmptyResults) {
  enum class Calc { Direct, Reverse, Parasitics };
  struct Case {
    const char* name;
    Calc calc;
    CF field;
    const char* text;
    const char* toCorrect;  // caption of the input the message must name
    CF second = CF::Count;  // an optional second input to set
    const char* secondText = "";
  };
  const char* kSpike = "Амплитуда выброса";
  const char* kUref = "Отраженное напряжение";
  const char* kIpk = "Амплитуда тока";
  const char* kLs = "Индуктивность рассеяния";
  const char* kF = "Частота преобразования";
  const char* kCclamp = "Емкость конденсатора";
  const char* kL1 = "Индуктивность L1";
  // Each case names the caption the fix line must quote. The spike-lost case sets Uref yet expects
  // the spike to be named. The overflow and zero-total-capacitance cases need a second input,
  // because either one alone stays defined.
  const Case cases[] = {
      {"zero spike", Calc::Direct, CF::Uclamp, "0", kSpike},
      {"negative spike", Calc::Direct, CF::Uclamp, "-5", kSpike},
      {"empty reflected voltage", Calc::Direct, CF::Uref, "", kUref},
      {"negative reflected voltage", Calc::Direct, CF::Uref, "-110", kUref},
      {"zero frequency", Calc::Direct, CF::F, "0", kF},
      {"zero leakage inductance", Calc::Direct, CF::Ls, "0", kLs},
      {"negative leakage inductance", Calc::Direct, CF::Ls, "-19", kLs},
      {"zero current", Calc::Direct, CF::Ipk, "0,0", kIpk},
      {"infinite reflected voltage", Calc::Direct, CF::Uref, "inf", kUref},
      {"nan current", Calc::Direct, CF::Ipk, "nan", kIpk},
      {"overflowing inductance text", Calc::Direct, CF::Ls, "1e999", kLs},
      {"nan drain capacitance", Calc::Direct, CF::Ceq, "nan", "Эквивалентная емкость"},
      {"spike lost beside the reflected voltage", Calc::Direct, CF::Uref, "1e20", kSpike},
      {"energy overflows", Calc::Direct, CF::Ls, "1e300", kLs, CF::Ipk, "1e10"},
      {"zero total capacitance", Calc::Reverse, CF::Cclamp, "0", kCclamp, CF::Ceq, "0"},
      {"negative total capacitance", Calc::Reverse, CF::Cclamp, "-1", kCclamp},
      {"root of negative inductance", Calc::Reverse, CF::Ls, "-19", kLs},
      {"zero current, reverse", Calc::Reverse, CF::Ipk, "0", kIpk},
      {"zero reflected voltage, reverse", Calc::Reverse, CF::Uref, "0", kUref},
      {"negative frequency, reverse", Calc::Reverse, CF::F, "-110", kF},
      {"nan capacitor", Calc::Reverse, CF::Cclamp, "nan", kCclamp},
      {"zero L1", Calc::Parasitics, CF::L1, "0", kL1},
      {"negative L1", Calc::Parasitics, CF::L1, "-1010", kL1},
      {"zero period", Calc::Parasitics, CF::TL1, "0", "Период колебаний по L1"},
      {"empty period", Calc::Parasitics, CF::TL1, "", "Период колебаний по L1"},
      {"negative period", Calc::Parasitics, CF::TL1, "-1.4", "Период колебаний по L1"},
      {"infinite L1", Calc::Parasitics, CF::L1, "-inf", kL1},
      {"nan leakage period", Calc::Parasitics, CF::TLs, "nan", "Период колебаний по Ls"},
      {"millihenry overflow", Calc::Parasitics, CF::L1, "1e306", kL1, CF::L1unit, "мГн"},
  };

  // The four results written by both clamp modes. They are checked for clearing after a clamp
  // refusal and for being left alone after a ringing refusal.
  const CF clampResults[] = {CF::Result, CF::Resistor, CF::ResistorPower, CF::Diode};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClamperFields f = Example(c.calc == Calc::Reverse ? 1 : 0);
    // Every result starts as "stale", so a cleared field can be told apart from one left
    // untouched.
    for (CF r : {CF::Result, CF::Resistor, CF::ResistorPower, CF::Diode, CF::FastResistor, CF::FastResistorPower,
                 CF::CeqFound, CF::LsFound})
      f[r] = "stale";
    f[c.field] = c.text;
    if (c.second != CF::Count) f[c.second] = c.secondText;
    // Snapshot taken after the edits, so inputs can be compared after the failed run.
    const ClamperFields before = f;

    // Parasitics runs with transfer, so the test also proves that a refusal transfers nothing.
    const auto message = c.calc == Calc::Parasitics ? CalcParasitics(f, true) : CalcClamp(f);
    ASSERT_TRUE(message);
    // "<what is wrong>.\nРасчет прерван.\n<what to correct>"
    const std::string stopped = ".\nРасчет прерван.\n";
    const auto at = message->find(stopped);
    ASSERT_NE(at, std::string::npos) << *message;
    // The description before the separator must not be empty.
    EXPECT_GT(at, 0u);
    const std::string fix = message->substr(at + stopped.size());
    // Only the part after the separator is searched, so the caption must appear in the fix, not
    // just in the description.
    EXPECT_NE(fix.find(std::string("\"") + c.toCorrect + "\""), std::string::npos) << fix;

    if (c.calc == Calc::Parasitics) {
      EXPECT_EQ(f[CF::CeqFound], "");
      EXPECT_EQ(f[CF::LsFound], "");
      EXPECT_EQ(f[CF::Ceq], before[CF::Ceq]);  // nothing is transferred
      EXPECT_EQ(f[CF::Ls], before[CF::Ls]);
      for (CF r : clampResults) EXPECT_EQ(f[r], "stale");
    } else {
      for (CF r : clampResults) EXPECT_EQ(f[r], "");
      const bool direct = c.calc == Calc::Direct;
      // Reverse mode never touches the fast-diode rows, even when it fails.
      EXPECT_EQ(f[CF::FastResistor], direct ? "" : "stale");
      EXPECT_EQ(f[CF::FastResistorPower], direct ? "" : "stale");
      EXPECT_EQ(f[CF::CeqFound], "stale");
      // Cclamp is written only by a successful direct run, so a refusal leaves the typed
      // capacitor.
      EXPECT_EQ(f[CF::Cclamp], before[CF::Cclamp]);
    }
    // Uclamp stays unchanged whichever calculation failed.
    EXPECT_EQ(f[CF::Uclamp], before[CF::Uclamp]);
  }
}

}  // namespace
}  // namespace quenmar::clamper
