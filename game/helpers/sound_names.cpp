/*
 * Translates between a sound's number and its name through one table, in which the index is the
 * number.
 */
#include "game/helpers/sound_names.h"

#include <array>

namespace game {
namespace {
// The order must match SoundNames exactly, because both directions rely on the position alone.
constexpr std::array<std::string_view, kSoundNamesCount> kNames = {
    "ahsaptiksesi", "basketfilesi", "baskettopu", "bateri",       "bicakkesme", "mainTheme",   "copkutusu",
    "copkutusuacilma", "copkutusukapanma", "donmesesi", "dugmesesi", "dugmesesi_1", "dugmesesi_2", "elakin",
    "flut",         "gitar",        "kaydirak",   "keci",         "keciyemek",  "keman",       "kitapacilma",
    "kitapcekilme", "marakas",      "masteredTheme", "meyveYenilme", "nesnedusme", "ottutami", "oyuncakgicirti",
    "parsomen",     "pouring",      "ritimcubugu", "saat",        "salincak",   "sudokulme",   "suicilme",
    "sulamakabi",   "tahtarevalli", "takvimsesi", "topsesi",      "yemdokme"};
}  // namespace

std::string_view SoundNameText(SoundNames name) {
  auto i = static_cast<int32_t>(name);
  // Checked first because the number may come from a save or a scene: 25 gives "nesnedusme", 40 or
  // -1 an empty view.
  return i >= 0 && i < kSoundNamesCount ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<SoundNames> ParseSoundName(std::string_view text) {
  // Compares whole names, case included, so "dugmesesi" yields 10 and never 11, "dugmesesi_1".
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == text) return static_cast<SoundNames>(i);
  return std::nullopt;
}

}  // namespace game
