#pragma once
// The names of the sound table's rows, saved and written in scenes as their numbers.

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class SoundNames : int32_t {
  ahsaptiksesi = 0,
  basketfilesi = 1,
  baskettopu = 2,
  bateri = 3,
  bicakkesme = 4,
  mainTheme = 5,
  copkutusu = 6,
  copkutusuacilma = 7,
  copkutusukapanma = 8,
  donmesesi = 9,
  dugmesesi = 10,
  dugmesesi_1 = 11,
  dugmesesi_2 = 12,
  elakin = 13,
  flut = 14,
  gitar = 15,
  kaydirak = 16,
  keci = 17,
  keciyemek = 18,
  keman = 19,
  kitapacilma = 20,
  kitapcekilme = 21,
  marakas = 22,
  masteredTheme = 23,
  meyveYenilme = 24,
  nesnedusme = 25,
  ottutami = 26,
  oyuncakgicirti = 27,
  parsomen = 28,
  pouring = 29,
  ritimcubugu = 30,
  saat = 31,
  salincak = 32,
  sudokulme = 33,
  suicilme = 34,
  sulamakabi = 35,
  tahtarevalli = 36,
  takvimsesi = 37,
  topsesi = 38,
  yemdokme = 39,
};

inline constexpr int kSoundNamesCount = 40;

// The row's name as written ("nesnedusme"), or "" for a number outside the table.
std::string_view SoundNameText(SoundNames name);
// The row of that name, if any.
std::optional<SoundNames> ParseSoundName(std::string_view text);

}  // namespace game
