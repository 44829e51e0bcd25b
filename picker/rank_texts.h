// The picker's outputs in words: the numbers shown for a candidate, in the
// order every output lists them (the command line's table and JSON and the
// picker window walk this table), and the counts of a sweep.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/quantity_names.h"
#include "picker/core_picker.h"

namespace quenmar::picker {

struct CandidateColumn {
  std::string_view key;    // JSON member
  std::string_view title;  // column title with its unit (UTF-8)
  int decimals;            // digits after the point when shown as text
  double (*value)(const Candidate&);
};

inline constexpr std::array<CandidateColumn, 18> kCandidateColumns{{
    {"stack", "Колец", 0, [](const Candidate& c) { return static_cast<double>(c.stack); }},
    {"N1", "N1, вит", 0, [](const Candidate& c) { return c.N1; }},
    {"L1_uH", "L1, мкГн", 1, [](const Candidate& c) { return c.L1; }},
    {"mu_eff", common::names::kMuEffective, 1, [](const Candidate& c) { return c.mu; }},
    {"mu_ratio", common::names::kMuRetained, 3, [](const Candidate& c) { return c.muRatio; }},
    {"Bpk_T", common::names::Joined<common::names::kPeakFlux, common::names::kInTesla>, 3, [](const Candidate& c) { return c.Bpk; }},
    {"core_loss_W", "Pс, Вт", 3, [](const Candidate& c) { return c.coreLoss; }},
    {"Kw", "Kw", 3, [](const Candidate& c) { return c.Kw; }},
    {"Ve_cm3", common::names::Joined<common::names::kVe, common::names::kUnitComma, common::names::kCubicCm>, 3, [](const Candidate& c) { return c.Ve; }},
    {"Ipk_A", common::names::Joined<common::names::kPeakCurrent, common::names::kAt, common::names::kSupplyMin, common::names::kInAmperes>, 3, [](const Candidate& c) { return c.Ipk; }},
    {"surface_cm2", common::names::Joined<common::names::kSurface, common::names::kUnitComma, common::names::kSquareCm>, 2, [](const Candidate& c) { return c.surface; }},
    {"core_rise_K", common::names::Joined<common::names::kRise, common::names::kUnitComma, common::names::kKelvin>, 1, [](const Candidate& c) { return c.rise; }},
    {"copper_loss_W", "Pм, Вт", 3, [](const Candidate& c) { return c.copperLoss; }},
    {"total_loss_W", "Pмаг, Вт", 3, [](const Candidate& c) { return c.totalLoss; }},
    {"loss_share", "Pмаг/Pвых", 3, [](const Candidate& c) { return c.lossShare; }},
    {"wound_rise_K", common::names::Joined<common::names::kRise, common::names::kWoundWord, common::names::kUnitComma, common::names::kKelvin>, 1, [](const Candidate& c) { return c.woundRise; }},
    {"winding_temp_C", "Tобм, °C", 1, [](const Candidate& c) { return c.windingTemp; }},
    {"hand_fill", "Заполн. отв.", 3, [](const Candidate& c) { return c.handFill; }},
}};

// Titles of the two name columns before them.
inline constexpr std::string_view kCoreColumnTitle = "Сердечник";
inline constexpr std::string_view kMaterialColumnTitle = "Материал";

// Why a sweep had nothing to check, when it had not: what the user sees in
// place of "Проверено 0 вариантов", naming what to do.
enum class NothingToCheck : std::uint8_t { NoCores, NoMaterials };
std::optional<NothingToCheck> WhyNothingToCheck(std::size_t cores, const PickerSettings& settings);
std::string_view NothingToCheckText(NothingToCheck why);

// "Проверено N вариантов, подходят M" (the words agreeing with the numbers).
std::string CheckedText(const RankCounts& counts);
// The rejections by rule and the cores skipped.
std::string RejectedText(const RankCounts& counts);
// Both, as one line.
std::string RankCountsText(const RankCounts& counts);

}  // namespace quenmar::picker
