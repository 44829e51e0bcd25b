/*
 * Runs one design calculation from a record's texts and writes its results back into the same
 * record as text, with tooltips and messages in the returned outcome. Calculate reads the inputs,
 * resolves the material, solves by building the CalcOutcome, empties the result fields except the
 * kept ones, and then hands record and outcome to a Presenter. The Presenter writes either a full
 * result or what a stopped run had found. MaterialState carries the last material that was found
 * and taken from one call to the next, so a name that no longer matches still runs with those
 * data.
 */
#include "present/calculation.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "common/format.h"
#include "present/result_texts.h"
#include "present/stop_messages.h"
#include "record/design_inputs.h"

namespace quenmar::present {
namespace {

constexpr std::string_view kTipSkinText = "Диаметр провода по скин-эффекту ";
constexpr std::string_view kTipRmsText = "Действующий ток ";
constexpr std::string_view kTipFluxSwingText = "Амплитуда переменной составляющей индукции ";

// Results that a run does not empty at its start: a stopped run leaves them
// as they were, together with Unas.
constexpr std::array kKeptResults{record::Field::AL,     record::Field::mue,    record::Field::L1_unit, record::Field::j1,
                                  record::Field::Kc_min, record::Field::Kc_nom, record::Field::Kc_max};

constexpr bool IsKeptResult(record::Field f) {
  return std::find(kKeptResults.begin(), kKeptResults.end(), f) != kKeptResults.end();
}

// The results emptied at the start of every run: all from AL to j25 but the kept ones.
constexpr std::size_t kFirstResult = static_cast<std::size_t>(record::Field::AL);
// The range is half-open, so the +1 takes j25 itself; every field declared between AL and j25
// counts as a result.
constexpr std::size_t kEndResult = static_cast<std::size_t>(record::Field::j25) + 1;
// Counted in a first pass because the array's size must be a constant before the second pass fills
// it.
constexpr std::size_t kEmptiedCount = [] {
  std::size_t n = 0;
  for (std::size_t i = kFirstResult; i < kEndResult; ++i) n += !IsKeptResult(static_cast<record::Field>(i));
  return n;
}();
constexpr auto kEmptiedResults = [] {
  std::array<record::Field, kEmptiedCount> fields{};
  std::size_t n = 0;
  for (std::size_t i = kFirstResult; i < kEndResult; ++i)
    if (!IsKeptResult(static_cast<record::Field>(i))) fields[n++] = static_cast<record::Field>(i);
  return fields;
}();

// The texts of one run, written into the record and the outcome.
class Presenter {
 public:
  Presenter(record::DesignRecord& record, CalcOutcome& out) : rec_(record), out_(out) {}

  void Result(const calc::DesignResult& r, const calc::DesignInputs& in);
  void Stop(const calc::DesignStop& s);

 private:
  void Put(record::Field f, double v, int decimals, std::string_view suffix = {}) {
    common::AssignFixed(rec_[f], v, decimals, suffix);
  }
  void PutWire(record::Field f, std::string_view prefix, const calc::Wire& w) {
    common::FixedText text(prefix, w.diameter, 2, " x ");
    text.AppendFixed(w.strands, 0).AssignTo(rec_[f]);
  }
  void Tip(ResultTip tip, std::string_view prefix, double v, int decimals,
           std::string_view suffix = {}) {
    out_.tooltips.emplace_back(std::piecewise_construct, std::forward_as_tuple(tip),
                               std::forward_as_tuple(prefix, v, decimals, suffix));
  }
  // The tooltip shows the wire diameter the skin effect allows, which is twice the skin depth, to
  // three digits.
  void SkinTip(double skinDepth) { Tip(ResultTip::SkinDiameter, kTipSkinText, 2 * skinDepth, 3); }
  void InductanceLimit(double lreq) {
    out_.tooltips.emplace_back(ResultTip::InductanceLimit, InductanceLimitTip(lreq));
  }

  record::DesignRecord& rec_;
  CalcOutcome& out_;
};

void Presenter::Result(const calc::DesignResult& r, const calc::DesignInputs& in) {
  SkinTip(r.skinDepth);
  Put(record::Field::An, r.An, 1);
  Put(record::Field::Ve, r.Ve, 2);
  InductanceLimit(r.L1target);
  Put(record::Field::mue, r.mu, 1);
  Put(record::Field::Uref, r.reflected, 1);
  Put(record::Field::Uspike, r.spike, 1);
  Put(record::Field::N1, r.N1, 0);
  // AL is shown as the solver's value times 1000, to one digit.
  Put(record::Field::AL, 1000 * r.AL, 1);
  // Value and unit are picked together from L1's size; the unit field is a kept result, so a
  // stopped run does not clear it.
  InductanceValue(r.L1).AssignTo(rec_[record::Field::L1]);
  rec_[record::Field::L1_unit] = InductanceUnit(r.L1);

  struct PointFields {
    calc::SupplyPoint point;
    record::Field duty, continuity, current;
    ResultTip tip;
  };
  // Max and Nom share this loop; Min is done apart because only Min also gives Ipk.
  for (const PointFields& p :
       {PointFields{calc::SupplyPoint::Max, record::Field::Dmax, record::Field::Kc_max, record::Field::Iin_max, ResultTip::PrimaryRmsAtMax},
        PointFields{calc::SupplyPoint::Nom, record::Field::Dnom, record::Field::Kc_nom, record::Field::Iin_nom, ResultTip::PrimaryRmsAtNom}}) {
    const calc::OperatingPoint& op = r.At(p.point);
    Put(p.duty, op.duty, 3);
    // Continuity is shown as a percentage: 0.85 is written as 85 with two digits.
    Put(p.continuity, 100 * op.continuity, 2);
    Put(p.current, op.Iin, 3);
    Tip(p.tip, kTipRmsText, op.I1rms, 3, " A");
  }

  const calc::OperatingPoint& min = r.At(calc::SupplyPoint::Min);
  // Unas is not among the emptied fields, so when the drop is not derived from Rds its text is
  // left untouched.
  if (in.switchDropFromRds) Put(record::Field::Unas, r.switchDrop, 3);  // the equivalent saturation voltage
  Put(record::Field::Dmin, min.duty, 3);
  Put(record::Field::Ipk, min.Ipk, 3);
  Put(record::Field::Kc_min, 100 * min.continuity, 2);
  Put(record::Field::Iin_min, min.Iin, 3);
  Tip(ResultTip::PrimaryRmsAtMin, kTipRmsText, min.I1rms, 3, " A");

  Tip(ResultTip::FluxSwing, kTipFluxSwingText, r.Bac, 3, " T");
  Put(record::Field::Bm, r.Bpk, 3);
  Put(record::Field::Pcore, r.coreLoss, 3);
  if (r.Cmin) Put(record::Field::Cmin, *r.Cmin, 0);  // empty for a DC supply

  PutWire(record::Field::wire1, "витков, провод ", r.primaryWire);
  Put(record::Field::j1, r.J1, 3);
  for (std::size_t k = 0; k < calc::kSecondaryCount; ++k) {
    const calc::SecondaryResult& s = r.secondaries[k];
    if (!s.used) continue;  // an empty row stays empty
    Tip(SecondaryRmsTip(k), kTipRmsText, s.Irms, 3, " A");
    // Secondary maps each first-row field to row k, so row k's texts land in its own fields.
    Put(record::Secondary(record::Field::U21_out, k), s.Uout, 2, " В");
    Put(record::Secondary(record::Field::Ud21_rev, k), s.Urev, 0, " В");
    Put(record::Secondary(record::Field::N21, k), s.N, 0);
    PutWire(record::Secondary(record::Field::wire21, k), {}, s.wire);
    Put(record::Secondary(record::Field::j21, k), s.J, 3);
    Put(record::Secondary(record::Field::Ic21, k), s.Ic, 3, " A");
  }
  Put(record::Field::Kw, r.Kw, 3);
  // The warning is added after every field is written, alongside any messages already in the
  // outcome.
  if (r.WindowFillWarning()) out_.messages.emplace_back(kWindowFillMessage);
}

// A stopped run shows what it had found: the geometry, the skin diameter and
// the inductance limit; everything else stays emptied or as it was.
void Presenter::Stop(const calc::DesignStop& s) {
  // Each value is shown only if the run reached it before stopping.
  if (s.skinDepth) SkinTip(*s.skinDepth);
  if (s.An) Put(record::Field::An, *s.An, 1);
  if (s.Ve) Put(record::Field::Ve, *s.Ve, 2);
  if (s.L1target) InductanceLimit(*s.L1target);
  // assign replaces any earlier messages, so the stop reason is the only one shown.
  out_.messages.assign(1, Message(s.failure));
  out_.aborted = true;
}

}  // namespace

CalcOutcome Calculate(record::DesignRecord& record, const calc::CalcOptions& options, MaterialState& material) {
  calc::DesignInputs inputs = record::ReadDesignInputs(record, options);
  const std::optional<std::size_t> found = calc::FindMaterial(record[record::Field::mater]);
  // Without a hit the data of the last run that found its material stay in use.
  inputs.material = found ? std::optional(calc::Materials()[*found]) : material.entry;
  inputs.lossFormula = calc::LossFormulaFor(record[record::Field::mater]);
  // Building the outcome solves the moved inputs; the solution is read from it right after.
  CalcOutcome out(std::move(inputs));
  out.tooltips.reserve(kResultTipCount);
  // A run that stopped before it came to the material has not taken it.
  if (found && (out.solution.ok() || out.solution.stop().materialTaken))
    material.entry = calc::Materials()[*found];

  // Results are emptied only after the inputs have been read from the record, and the kept fields
  // keep their texts.
  for (record::Field f : kEmptiedResults) record[f].clear();
  Presenter present(record, out);
  if (out.solution.ok())
    present.Result(out.solution.result(), out.inputs);
  else
    present.Stop(out.solution.stop());
  return out;
}

}  // namespace quenmar::present
