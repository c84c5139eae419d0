#pragma once
// Which recipe makes which recording.

#include <cstddef>
#include <string_view>
#include <vector>

#include "dsp.h"

namespace synth {

struct Recipe {
  std::string_view name;  // the file is <name>.wav
  Buffer (*make)();
  // Instrument loops are levelled as one band: loudness relative to the others, in dB.
  bool band = false;
  double bandLevelDb = 0;
};

// Every recording of the game, in the order of the sound table.
const std::vector<Recipe>& AllRecipes();
// The one length every instrument loop has.
size_t BandLoopSamples();

// effects.cpp
Buffer WoodenClick();
Buffer Shutter();
Buffer NetSwish();
Buffer BasketballBounce();
Buffer KnifeCut();
Buffer BinBonk();
Buffer BinOpen();
Buffer BinClose();
Buffer GlobeTurn();
Buffer ButtonClick();
Buffer LightSwitch();
Buffer ButtonPop();
Buffer AlphabetPlink();
Buffer SlideWhistle();
Buffer GoatBleat();
Buffer GoatEating();
Buffer BookOpen();
Buffer BookDrawn();
Buffer FruitBite();
Buffer Chewing();
Buffer PropLanding();
Buffer GrassPull();
Buffer ToySqueak();
Buffer PaperRoll();
Buffer Pouring();
Buffer ClockTick();
Buffer SwingWhoosh();
Buffer WaterPoured();
Buffer DrinkGulp();
Buffer WateringCan();
Buffer SeesawBonk();
Buffer CalendarPage();
Buffer BallBoing();
Buffer FeedPellets();

// music.cpp
Buffer Guitar();
Buffer Violin();
Buffer FluteTune();
Buffer Maracas();
Buffer RhythmSticks();
Buffer Drums();
Buffer MainTheme();
Buffer MasteredTheme();

}  // namespace synth
