#include "calc/calculation.h"

#include <algorithm>
#include <array>

#include "calc/format.h"
#include "calc/result_texts.h"
#include "calc/stop_messages.h"

namespace quenmar {
namespace {

constexpr std::string_view kTipSkinText = "Диаметр провода по скин-эффекту ";
constexpr std::string_view kTipRmsText = "Действующий ток ";
constexpr std::string_view kTipFluxSwingText = "Амплитуда переменной составляющей индукции ";

// Results that a run does not empty at its start: a stopped run leaves them
// as they were, together with Unas.
constexpr std::array kKeptResults{Field::AL,     Field::mue,    Field::L1_unit, Field::j1,
                                  Field::Kc_min, Field::Kc_nom, Field::Kc_max};

constexpr bool IsKeptResult(Field f) {
  return std::find(kKeptResults.begin(), kKeptResults.end(), f) != kKeptResults.end();
}

// The results emptied at the start of every run: all from AL to j25 but the kept ones.
constexpr std::size_t kFirstResult = static_cast<std::size_t>(Field::AL);
constexpr std::size_t kEndResult = static_cast<std::size_t>(Field::j25) + 1;
constexpr std::size_t kEmptiedCount = [] {
  std::size_t n = 0;
  for (std::size_t i = kFirstResult; i < kEndResult; ++i) n += !IsKeptResult(static_cast<Field>(i));
  return n;
}();
constexpr auto kEmptiedResults = [] {
  std::array<Field, kEmptiedCount> fields{};
  std::size_t n = 0;
  for (std::size_t i = kFirstResult; i < kEndResult; ++i)
    if (!IsKeptResult(static_cast<Field>(i))) fields[n++] = static_cast<Field>(i);
  return fields;
}();

// The inputs a run turns into numbers: the main window's number fields and
// the core data that come from the library (An and Ve are written, not read).
bool IsConverted(const FieldInfo& i) {
  return (i.kind == FieldKind::Number && i.window == Window::Main) ||
         (i.kind == FieldKind::CoreData && i.field != Field::An && i.field != Field::Ve);
}

const std::vector<Field>& ConvertedFields() {
  static const std::vector<Field> fields = [] {
    std::vector<Field> f;
    for (const FieldInfo& i : Fields())
      if (IsConverted(i)) f.push_back(i.field);
    return f;
  }();
  return fields;
}

// The texts of one run, written into the record and the outcome.
class Presenter {
 public:
  Presenter(DesignRecord& record, CalcOutcome& out) : rec_(record), out_(out) {}

  void Result(const DesignResult& r, const DesignInputs& in);
  void Stop(const DesignStop& s);

 private:
  void Put(Field f, double v, int decimals, std::string_view suffix = {}) {
    AssignFixed(rec_[f], v, decimals, suffix);
  }
  void PutWire(Field f, std::string_view prefix, const Wire& w) {
    FixedText text(prefix, w.diameter, 2, " x ");
    text.AppendFixed(w.strands, 0).AssignTo(rec_[f]);
  }
  void Tip(ResultTip tip, std::string_view prefix, double v, int decimals,
           std::string_view suffix = {}) {
    out_.tooltips.emplace_back(tip, FixedText(prefix, v, decimals, suffix).view());
  }
  void SkinTip(double skinDepth) { Tip(ResultTip::SkinDiameter, kTipSkinText, 2 * skinDepth, 3); }
  void InductanceLimit(double lreq) {
    out_.tooltips.emplace_back(ResultTip::InductanceLimit, InductanceLimitTip(lreq).view());
  }

  DesignRecord& rec_;
  CalcOutcome& out_;
};

void Presenter::Result(const DesignResult& r, const DesignInputs& in) {
  SkinTip(r.skinDepth);
  Put(Field::An, r.An, 1);
  Put(Field::Ve, r.Ve, 2);
  InductanceLimit(r.L1target);
  Put(Field::mue, r.mu, 1);
  Put(Field::Uref, r.reflected, 1);
  Put(Field::Uspike, r.spike, 1);
  Put(Field::N1, r.N1, 0);
  Put(Field::AL, 1000 * r.AL, 1);
  InductanceValue(r.L1).AssignTo(rec_[Field::L1]);
  rec_[Field::L1_unit] = InductanceUnit(r.L1);

  struct PointFields {
    SupplyPoint point;
    Field duty, continuity, current;
    ResultTip tip;
  };
  for (const PointFields& p :
       {PointFields{SupplyPoint::Max, Field::Dmax, Field::Kc_max, Field::Iin_max, ResultTip::PrimaryRmsAtMax},
        PointFields{SupplyPoint::Nom, Field::Dnom, Field::Kc_nom, Field::Iin_nom, ResultTip::PrimaryRmsAtNom}}) {
    const OperatingPoint& op = r.At(p.point);
    Put(p.duty, op.duty, 3);
    Put(p.continuity, 100 * op.continuity, 2);
    Put(p.current, op.Iin, 3);
    Tip(p.tip, kTipRmsText, op.I1rms, 3, " A");
  }

  const OperatingPoint& min = r.At(SupplyPoint::Min);
  if (in.rdsMode) Put(Field::Unas, r.switchDrop, 3);  // the equivalent saturation voltage
  Put(Field::Dmin, min.duty, 3);
  Put(Field::Ipk, min.Ipk, 3);
  Put(Field::Kc_min, 100 * min.continuity, 2);
  Put(Field::Iin_min, min.Iin, 3);
  Tip(ResultTip::PrimaryRmsAtMin, kTipRmsText, min.I1rms, 3, " A");

  Tip(ResultTip::FluxSwing, kTipFluxSwingText, r.Bac, 3, " T");
  Put(Field::Bm, r.Bpk, 3);
  Put(Field::Pcore, r.coreLoss, 3);
  if (r.Cmin) Put(Field::Cmin, *r.Cmin, 0);  // empty for a DC supply

  PutWire(Field::wire1, "витков, провод ", r.primaryWire);
  Put(Field::j1, r.J1, 3);
  for (std::size_t k = 0; k < kSecondaryCount; ++k) {
    const SecondaryResult& s = r.secondaries[k];
    if (!s.used) continue;  // an empty row stays empty
    Tip(SecondaryRmsTip(k), kTipRmsText, s.Irms, 3, " A");
    Put(Secondary(Field::U21_out, k), s.Uout, 2, " В");
    Put(Secondary(Field::Ud21_rev, k), s.Urev, 0, " В");
    Put(Secondary(Field::N21, k), s.N, 0);
    PutWire(Secondary(Field::wire21, k), {}, s.wire);
    Put(Secondary(Field::j21, k), s.J, 3);
    Put(Secondary(Field::Ic21, k), s.Ic, 3, " A");
  }
  Put(Field::Kw, r.Kw, 3);
  if (r.WindowFillWarning()) out_.messages.emplace_back(kWindowFillMessage);
}

// A stopped run shows what it had found: the geometry, the skin diameter and
// the inductance limit; everything else stays emptied or as it was.
void Presenter::Stop(const DesignStop& s) {
  if (s.skinDepth) SkinTip(*s.skinDepth);
  if (s.An) Put(Field::An, *s.An, 1);
  if (s.Ve) Put(Field::Ve, *s.Ve, 2);
  if (s.L1target) InductanceLimit(*s.L1target);
  out_.messages.assign(1, Message(s.failure));
  out_.aborted = true;
}

}  // namespace

DesignInputs ReadDesignInputs(DesignRecord& record, const CalcOptions& options) {
  std::array<double, kFieldCount> num{};
  for (Field f : ConvertedFields()) num[static_cast<std::size_t>(f)] = ConvertNumber(record[f]);
  const auto at = [&](Field f) { return num[static_cast<std::size_t>(f)]; };

  DesignInputs in;
  in.acMains = record.setevoe == 1;
  in.Umin = at(Field::Umin);
  in.Unom = at(Field::Unom);
  in.Umax = at(Field::Umax);
  in.F = at(Field::F);
  in.Umirror = at(Field::Umirror);
  in.Utrmax = at(Field::Utrmax);
  in.j = at(Field::j);
  in.rdsMode = record.rds == 1;
  in.Rds = at(Field::Rds);
  in.Unas = at(Field::Unas);
  in.Iccm = at(Field::Iccm);
  for (std::size_t k = 0; k < kSecondaryCount; ++k) {
    in.secondaries[k] = {at(Secondary(Field::U21, k)), at(Secondary(Field::I21, k)),
                         at(Secondary(Field::Ud1, k)), at(Secondary(Field::d21, k))};
  }
  in.d11 = at(Field::d11);
  in.core = {at(Field::OD), at(Field::ID), at(Field::H), at(Field::Ae), at(Field::le)};
  in.stack = ParseInt(record[Field::stek]);
  if (in.stack == 0) {  // an empty or zero count is one ring
    record[Field::stek] = "1";
    in.stack = 1;
  }
  in.options = options;
  return in;
}

CalcOutcome Calculate(DesignRecord& record, const CalcOptions& options, MaterialState& material) {
  DesignInputs inputs = ReadDesignInputs(record, options);
  const std::optional<std::size_t> found = FindMaterial(record[Field::mater]);
  // Without a hit the data of the last run that found its material stay in use.
  inputs.material = found ? std::optional(Materials()[*found]) : material.entry;
  inputs.lossFormula = LossFormulaFor(record[Field::mater]);
  CalcOutcome out(std::move(inputs));
  out.tooltips.reserve(16);
  // A run that stopped before it came to the material has not taken it.
  if (found && (out.solution.ok() || out.solution.stop().materialTaken))
    material.entry = Materials()[*found];

  for (Field f : kEmptiedResults) record[f].clear();
  Presenter present(record, out);
  if (out.solution.ok())
    present.Result(out.solution.result(), out.inputs);
  else
    present.Stop(out.solution.stop());
  return out;
}

}  // namespace quenmar
