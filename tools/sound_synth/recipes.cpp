/*
 * Pairs each recording's name with the function that synthesizes it, in one table that callers
 * read through a const reference. The rows hold function pointers, so building the table renders
 * no audio; that waits until a caller invokes make.
 */
#include "recipes.h"

namespace synth {

// Values after the function are positional: band, then bandLevelDb. Rows without them get false
// and 0; the flute's -2 sets it 2 dB below the guitar's 0. Names must be literals, since a
// string_view doesn't own its text.
const std::vector<Recipe>& AllRecipes() {
  static const std::vector<Recipe> recipes = {
      {"ahsaptiksesi", WoodenClick},
      {"basketfilesi", NetSwish},
      {"baskettopu", BasketballBounce},
      {"bateri", Drums, true, -1},
      {"bicakkesme", KnifeCut},
      {"mainTheme", MainTheme},
      {"copkutusu", BinBonk},
      {"copkutusuacilma", BinOpen},
      {"copkutusukapanma", BinClose},
      {"donmesesi", GlobeTurn},
      {"dugmesesi", ButtonClick},
      {"dugmesesi_1", LightSwitch},
      {"dugmesesi_2", ButtonPop},
      {"elakin", AlphabetPlink},
      {"flut", FluteTune, true, -2},
      {"gitar", Guitar, true, 0},
      {"kaydirak", SlideWhistle},
      {"keci", GoatBleat},
      {"keciyemek", GoatEating},
      {"keman", Violin, true, -1.5},
      {"kitapacilma", BookOpen},
      {"kitapcekilme", BookDrawn},
      {"marakas", Maracas, true, -1.5},
      {"masteredTheme", MasteredTheme},
      {"meyveYenilme", FruitBite},
      {"nesnedusme", PropLanding},
      {"ottutami", GrassPull},
      {"oyuncakgicirti", ToySqueak},
      {"parsomen", PaperRoll},
      {"pouring", Pouring},
      {"ritimcubugu", RhythmSticks, true, -1.5},
      {"saat", ClockTick},
      {"salincak", SwingWhoosh},
      {"sudokulme", WaterPoured},
      {"suicilme", DrinkGulp},
      {"sulamakabi", WateringCan},
      {"tahtarevalli", SeesawBonk},
      {"takvimsesi", CalendarPage},
      {"topsesi", BallBoing},
      {"yemdokme", FeedPellets},
      // Not a row of the sound table: the chewing a child's head plays.
      {"cigneme", Chewing},
      // The camera button's shutter.
      {"deklansor", Shutter},
  };
  // Built once, on the first call, so the reference stays valid until static destruction at exit.
  return recipes;
}

}  // namespace synth
