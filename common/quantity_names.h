// The one name of each quantity that more than one output shows: the tool
// windows, their charts, the command line's text and the README all write a
// quantity as it is spelled here. The main window's fixed captions set the
// style: subscripts in Russian ("Uном", "Uнас."), units after a comma.
// JSON keys are not names for the reader and do not come from here.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quenmar::common::names {

// A name made of named pieces at compile time, for the tables that hold
// their titles as constants: Joined<kPeakCurrent, kAt, kSupplyMin, kInAmperes>.
template <const std::string_view&... Parts>
struct Join {
  static constexpr std::size_t kSize = (Parts.size() + ... + 0);
  static constexpr std::array<char, kSize + 1> kChars = [] {
    std::array<char, kSize + 1> chars{};
    std::size_t i = 0;
    for (std::string_view part : {Parts...})
      for (char c : part) chars[i++] = c;
    return chars;
  }();
  static constexpr std::string_view kText{kChars.data(), kSize};
};
template <const std::string_view&... Parts>
inline constexpr std::string_view Joined = Join<Parts...>::kText;

// ---- the supply points (the main window: "мин.", "ном.", "макс.") -------
inline constexpr std::string_view kSupplyMin = "Uмин";
inline constexpr std::string_view kSupplyNom = "Uном";
inline constexpr std::string_view kSupplyMax = "Uмакс";
// In the order of calc::SupplyPoint: Min, Nom, Max.
inline constexpr std::array<std::string_view, 3> kSupplyPoints{kSupplyMin, kSupplyNom, kSupplyMax};

// ---- currents, flux, field -----------------------------------------------
inline constexpr std::string_view kContinuity = "Kc";      // current continuity ("Неразрывность тока")
inline constexpr std::string_view kPeakCurrent = "Iпик";    // the primary's peak current
inline constexpr std::string_view kInputCurrent = "Iпотр";  // mean supply current ("Ток потребления")
inline constexpr std::string_view kPeakFlux = "Bпик";       // peak flux density
inline constexpr std::string_view kPeakField = "Hпик";      // peak field strength
// The rms value's word, after a current's symbol ("I1 действ."): the main
// window's tooltips call it "Действующий ток".
inline constexpr std::string_view kRmsWord = "действ.";
inline constexpr std::string_view kCurrent = "I";
inline constexpr std::string_view kSpace = " ";
inline constexpr std::string_view kRmsCurrent = Joined<kCurrent, kSpace, kRmsWord>;  // of a winding
inline constexpr std::string_view kOutputVoltage = "Uвых";  // followed by the output's number

// ---- permeability -------------------------------------------------------
inline constexpr std::string_view kMuEffective = "μэфф";  // under bias, or of a measured ring
inline constexpr std::string_view kMuInitial = "μнач";    // the material's initial permeability
inline constexpr std::string_view kPer = "/";
inline constexpr std::string_view kMuRetained = Joined<kMuEffective, kPer, kMuInitial>;  // the fraction kept

// ---- units that need a superscript ----------------------------------------
inline constexpr std::string_view kSquareMm = "мм²";
inline constexpr std::string_view kSquareCm = "см²";
inline constexpr std::string_view kCubicCm = "см³";
inline constexpr std::string_view kNanohenryPerTurnSquared = "нГн/виток²";
inline constexpr std::string_view kKelvin = "К";  // a temperature rise, in Cyrillic as "мм" and "Вт"

// ---- core data ------------------------------------------------------------
inline constexpr std::string_view kAe = "Ae";  // effective cross-section
inline constexpr std::string_view kVe = "Ve";  // effective volume
inline constexpr std::string_view kAL = "AL";  // inductance factor
inline constexpr std::string_view kSurface = "Sпов";  // outer surface of the wound core
inline constexpr std::string_view kRise = "ΔT";         // temperature rise over the ambient
inline constexpr std::string_view kWoundWord = " намот.";  // of the wound core, after its symbol

// ---- pieces of the composed names -----------------------------------------
inline constexpr std::string_view kAt = " при ";  // "Iпик при Uмин"
inline constexpr std::string_view kUnitComma = ", ";
inline constexpr std::string_view kInAmperes = ", А";
inline constexpr std::string_view kInVolts = ", В";
inline constexpr std::string_view kInTesla = ", Тл";
inline constexpr std::string_view kInAmperesPerMetre = ", А/м";

// "Iпик при Uмин, А": a quantity at a supply point (its index in
// kSupplyPoints), its unit after.
inline std::string AtSupplyPoint(std::string_view quantity, std::size_t point, std::string_view unit = {}) {
  std::string text(quantity);
  text += kAt;
  text += kSupplyPoints[point];
  text += unit;
  return text;
}

}  // namespace quenmar::common::names
