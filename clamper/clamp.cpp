#include "clamper/clamp.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace quenmar::clamper {
namespace {

using CI = ClampInput;
using Refusal = common::Failure<ClampReason>;
using Checks = std::initializer_list<std::pair<CI, double>>;

constexpr double kRippleShare = 0.2;  // of the spike, the clamp's voltage ripple
// The resistor's power per the clamp's energy and frequency: the slow and
// the fast diode [W from V2 uF kHz].
constexpr double kPowerFactor = 0.0015;
constexpr double kFastPowerFactor = 0.001;
constexpr double kNanoPerMicro = 1000.0;  // nF per uF
constexpr double kPicoPerMicro = 1e6;     // pF per uF

std::string Symbols(std::initializer_list<CI> inputs) {
  std::string s;
  for (CI i : inputs) {
    if (!s.empty()) s += ' ';
    s += ClampInputSymbol(i);
  }
  return s;
}

Refusal Refuse(ClampReason reason, std::initializer_list<CI> inputs = {}) {
  return {reason, 0, Symbols(inputs), {}};
}

std::optional<Refusal> RequireFinite(Checks checks) {
  for (auto [input, v] : checks)
    if (!std::isfinite(v)) return Refuse(ClampReason::NotFinite, {input});
  return std::nullopt;
}

std::optional<Refusal> RequirePositive(Checks checks) {
  for (auto [input, v] : checks)
    if (!(v > 0)) return Refuse(ClampReason::NotPositive, {input});
  return std::nullopt;
}

// An intermediate value or result that over- or underflowed although every
// input passed its own check.
std::optional<Refusal> RequireFiniteStep(double v, std::initializer_list<CI> inputs, bool positive = false) {
  if (std::isfinite(v) && (!positive || v > 0)) return std::nullopt;
  return Refuse(ClampReason::OutOfRange, inputs);
}

// ln((Uref + dU) / Uref): the ratio must be above 1 or the discharge
// resistor divides by a zero logarithm.
std::optional<Refusal> RequireLogOfRatio(double lnRatio, std::initializer_list<CI> inputs) {
  if (std::isfinite(lnRatio) && lnRatio > 0) return std::nullopt;
  return Refuse(ClampReason::SpikeTooSmall, inputs);
}

std::string_view DiodeFor(double ipk) {
  if (ipk <= 1.5) return "FR107";
  if (ipk < 3) return "FR207";
  if (ipk <= 5) return "FR307";
  return "FR607";
}

// Energy into the clamp per cycle sets the resistor that drains it at the
// voltage ripple dU on top of the reflected voltage [kOhm, W].
struct Drain {
  double r, p;
};

}  // namespace

std::string_view ClampInputSymbol(ClampInput input) {
  constexpr std::array<std::string_view, static_cast<std::size_t>(CI::Count)> kSymbols{
      "Uref", "Uclamp", "Ipk", "Ls", "F", "Ceq", "Cclamp", "L1", "TL1", "TLs"};
  return kSymbols[static_cast<std::size_t>(input)];
}

common::Result<ClampResult, ClampReason> ClampForSpike(const ClampInputs& in) {
  const double uref = in.reflected, uclamp = in.spike, ipk = in.peakCurrent, ls = in.leakage,
               f = in.frequency, ceq = in.drainCapacitance;
  if (auto r = RequireFinite({{CI::Uref, uref}, {CI::Uclamp, uclamp}, {CI::Ipk, ipk}, {CI::Ls, ls},
                              {CI::F, f}, {CI::Ceq, ceq}}))
    return *r;
  if (auto r = RequirePositive({{CI::Uref, uref}, {CI::Uclamp, uclamp}, {CI::Ipk, ipk}, {CI::Ls, ls}, {CI::F, f}}))
    return *r;

  const double c0 = ls * ipk * ipk / (uclamp * uclamp);  // [uF]
  if (auto r = RequireFiniteStep(c0, {CI::Ls, CI::Ipk, CI::Uclamp}, true)) return *r;
  const double c = kNanoPerMicro * c0 - ceq / kNanoPerMicro;  // [nF], the drain capacitance is in parallel
  if (auto r = RequireFiniteStep(c, {CI::Ls, CI::Ipk, CI::Uclamp, CI::Ceq})) return *r;

  const double du = kRippleShare * uclamp;
  const double ln1 = std::log((uref + du) / uref);
  const double ln2 = std::log((uref + uclamp) / uref);
  if (auto r = RequireLogOfRatio(ln1, {CI::Uclamp, CI::Uref})) return *r;
  if (auto r = RequireLogOfRatio(ln2, {CI::Uclamp, CI::Uref})) return *r;
  const Drain ripple{1 / (ln1 * f * c0), (du * du / 2 + du * uref) * c0 * f * kPowerFactor};
  const Drain fast{1 / (ln2 * f * c0), (uclamp * uclamp / 2 + uclamp * uref) * c0 * f * kFastPowerFactor};
  for (double v : {ripple.r, ripple.p, fast.r, fast.p})
    if (auto r = RequireFiniteStep(v, {CI::Uref, CI::Uclamp, CI::Ls, CI::Ipk, CI::F})) return *r;

  ClampResult out;
  out.capacitor = c;
  out.resistor = ripple.r;
  out.resistorPower = ripple.p;
  out.fastResistor = fast.r;
  out.fastResistorPower = fast.p;
  out.diode = DiodeFor(ipk);
  return out;
}

common::Result<ClampResult, ClampReason> SpikeForClamp(const ClampInputs& in) {
  const double uref = in.reflected, ipk = in.peakCurrent, ls = in.leakage, f = in.frequency,
               cclamp = in.clampCapacitance, ceq = in.drainCapacitance;
  if (auto r = RequireFinite({{CI::Uref, uref}, {CI::Ipk, ipk}, {CI::Ls, ls}, {CI::F, f}, {CI::Ceq, ceq},
                              {CI::Cclamp, cclamp}}))
    return *r;
  if (auto r = RequirePositive({{CI::Uref, uref}, {CI::Ipk, ipk}, {CI::Ls, ls}, {CI::F, f}})) return *r;

  const double ct = ceq / kPicoPerMicro + cclamp / kNanoPerMicro;  // [uF]
  if (!(ct > 0)) return Refuse(ClampReason::NoTotalCapacitance, {CI::Cclamp});
  const double u = ipk * std::sqrt(ls / ct);  // [V]
  if (auto r = RequireFiniteStep(u, {CI::Ipk, CI::Ls, CI::Cclamp, CI::Ceq}, true)) return *r;

  const double du = kRippleShare * u;
  const double ln1 = std::log((uref + du) / uref);
  if (auto r = RequireLogOfRatio(ln1, {CI::Cclamp, CI::Ls, CI::Ipk, CI::Uref})) return *r;
  const Drain ripple{1 / (ln1 * f * ct), (du * du / 2 + du * uref) * ct * f * kPowerFactor};
  for (double v : {ripple.r, ripple.p})
    if (auto r = RequireFiniteStep(v, {CI::Uref, CI::Ipk, CI::Ls, CI::F, CI::Cclamp})) return *r;

  ClampResult out;
  out.spike = u;
  out.resistor = ripple.r;
  out.resistorPower = ripple.p;
  out.diode = DiodeFor(ipk);
  return out;
}

common::Result<Parasitics, ClampReason> FindParasitics(const RingingInputs& in) {
  double l1 = in.L1;
  const double tl1 = in.periodL1, tls = in.periodLs;
  if (auto r = RequireFinite({{CI::L1, l1}, {CI::TL1, tl1}, {CI::TLs, tls}})) return *r;
  if (auto r = RequirePositive({{CI::L1, l1}, {CI::TL1, tl1}})) return *r;

  if (in.millihenry) l1 *= 1000;  // [uH]
  // C [pF] = T^2 / (4 pi^2 L) with T [us] and L [uH]; L [uH] = L1 TLs^2 / TL1^2.
  const double ceq = tl1 * tl1 / (4 * std::numbers::pi * std::numbers::pi * l1) * kPicoPerMicro;
  const double ls = l1 * tls * tls / (tl1 * tl1);
  for (double v : {l1, ceq, ls})
    if (auto r = RequireFiniteStep(v, {CI::L1, CI::TL1, CI::TLs})) return *r;
  return Parasitics{ceq, ls};
}

}  // namespace quenmar::clamper
