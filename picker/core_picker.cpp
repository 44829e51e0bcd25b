#include "picker/core_picker.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "calc/ring.h"

namespace quenmar::picker {
namespace {

// The first rule a solved candidate fails; Feasible when none.
enum class Verdict : std::uint8_t { Feasible, Stopped, Fill, Wind, Rise, Loss };

// The two keys of an order; the first decides, the second breaks its ties.
std::pair<double, double> Keys(const Candidate& c, RankKey key) {
  switch (key) {
    case RankKey::Loss: return {c.coreLoss, c.Ve};
    case RankKey::Fill: return {c.Kw, c.Ve};
    case RankKey::Total: return {c.totalLoss, c.Ve};
    case RankKey::Volume: break;
  }
  return {c.Ve, c.coreLoss};
}

// Every number a candidate is shown and ranked by is a finite number.
bool AllFinite(const Candidate& c) {
  const double numbers[] = {c.N1, c.L1, c.mu, c.muRatio, c.Bpk, c.coreLoss, c.Kw, c.Ve, c.Ipk, c.surface, c.rise,
                            c.copperLoss, c.totalLoss, c.lossShare, c.woundRise, c.windingTemp, c.handFill};
  return std::all_of(std::begin(numbers), std::end(numbers), [](double v) { return std::isfinite(v); });
}

// Rules 3 to 5 on an analysis that ran: written so that an undefined number
// fails its rule.
Verdict Judge(const analysis::Analysis& a, const PickerSettings& settings) {
  if (!a.fits() || !a.fillWithinLimit) return Verdict::Wind;
  if (!a.thermal || !a.thermal->converged || !(a.thermal->rise <= settings.maxRise)) return Verdict::Rise;
  if (!a.loss || !(a.loss->share <= settings.analysis.lossBudget)) return Verdict::Loss;
  return Verdict::Feasible;
}

}  // namespace

std::optional<RankKey> RankKeyByName(std::string_view name) {
  for (const RankKeyName& k : kRankKeyNames)
    if (k.name == name) return k.key;
  return std::nullopt;
}

std::vector<cores::LibraryCore> SweepCores(const cores::CoreLibrary& library) {
  // The first entry of each name, found once: a large library must not be
  // searched name by name.
  std::unordered_map<std::string_view, const cores::LibraryCore*> first;
  for (const cores::LibraryCore& core : library.Cores()) first.try_emplace(core.name, &core);
  std::vector<cores::LibraryCore> cores;
  cores.reserve(first.size());
  for (const std::string& name : cores::SortedNames(library.GetNames())) {
    // A repeated name offers the same data again in the window's list.
    const auto it = first.find(name);
    if (it == first.end() || it->second == nullptr) continue;
    cores.push_back(*it->second);
    it->second = nullptr;
  }
  return cores;
}

Ranking RankCores(const calc::DesignInputs& base, std::span<const cores::LibraryCore> cores,
                  const PickerSettings& settings, const SweepProgress& progress) {
  Ranking ranking;
  RankCounts& n = ranking.counts;
  calc::DesignInputs in = base;
  for (std::size_t c = 0; c < cores.size(); ++c) {
    const cores::LibraryCore& core = cores[c];
    // What the core added, taken back when it turns out to be no ring after all.
    const RankCounts before = n;
    const std::size_t candidatesBefore = ranking.candidates.size();
    bool unsound = false;
    if (!calc::IsRing(core.dims)) {
      ++n.skipped;
    } else {
      in.core = core.dims;
      for (std::size_t m = 0; m < calc::kMaterialCount && !unsound; ++m) {
        if (!settings.materials[m]) continue;
        in.material = calc::Materials()[m];
        in.lossFormula = calc::LossFormulaFor(calc::Materials()[m].name);
        for (int stack = 1; stack <= settings.maxStack && !unsound; ++stack) {
          in.stack = stack;
          ++n.evaluated;
          const calc::Solution solution = calc::Solve(in);
          Verdict verdict = Verdict::Stopped;
          Candidate candidate;
          if (solution.ok()) {
            const calc::DesignResult& r = solution.result();
            if (!(r.Kw <= settings.maxFill)) {
              verdict = Verdict::Fill;
            } else {
              const auto a = analysis::WindAndHeat(in, r, settings.analysis);
              // A non-ring was skipped above; settings the analysis refuses wind no candidate.
              verdict = a ? Judge(*a, settings) : Verdict::Wind;
              if (verdict == Verdict::Feasible) {
                candidate.core = core.name;
                candidate.coreIndex = c;
                candidate.material = m;
                candidate.stack = stack;
                candidate.N1 = r.N1;
                candidate.L1 = r.L1;
                candidate.mu = r.mu;
                candidate.muRatio = r.muRatio;
                candidate.Bpk = r.Bpk;
                candidate.coreLoss = r.coreLoss;
                candidate.Kw = r.Kw;
                candidate.Ve = r.Ve;
                candidate.Ipk = r.At(calc::SupplyPoint::Min).Ipk;
                candidate.surface = calc::WoundSurface(core.dims, stack, 0);  // bare
                candidate.rise = calc::TemperatureRise(r.coreLoss, candidate.surface);
                candidate.copperLoss = a->thermal->copperLoss;
                candidate.totalLoss = a->loss->total;
                candidate.lossShare = a->loss->share;
                candidate.woundRise = a->thermal->rise;
                candidate.windingTemp = a->thermal->temperature;
                candidate.handFill = a->fill;
                unsound = !AllFinite(candidate);
                ranking.candidates.push_back(std::move(candidate));
              }
            }
          }
          switch (verdict) {
            case Verdict::Feasible: ++n.feasible; break;
            case Verdict::Stopped: ++n.stopped; break;
            case Verdict::Fill: ++n.fill; break;
            case Verdict::Wind: ++n.wind; break;
            case Verdict::Rise: ++n.rise; break;
            case Verdict::Loss: ++n.loss; break;
          }
        }
      }
    }
    if (unsound) {
      n = before;
      ++n.skipped;
      ranking.candidates.resize(candidatesBefore);
    }
    if (progress && !progress(c + 1, cores.size())) {
      ranking.cancelled = true;
      return ranking;
    }
  }
  // Equal keys keep the sweep's order, which the core, material and stack
  // give: a total order, sorted in place, without the copy of every
  // candidate that a stable sort makes (hundreds of megabytes for a large
  // library). The numbers are finite (AllFinite), so the order is strict.
  std::sort(ranking.candidates.begin(), ranking.candidates.end(),
            [key = settings.key](const Candidate& a, const Candidate& b) {
              return std::tuple(Keys(a, key), a.coreIndex, a.material, a.stack) <
                     std::tuple(Keys(b, key), b.coreIndex, b.material, b.stack);
            });
  return ranking;
}

}  // namespace quenmar::picker
