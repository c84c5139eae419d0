#pragma once
// Random touch sequences of one to five fingers over what the screen shows, as
// script lines: downs on props, children and tappable things and on empty space,
// drags, holds, taps, cancels, two fingers on one thing, swipes and flings, the bus
// button, camera jumps, restarts, reloads and the home page. Every sequence ends with
// every finger lifted.

#include <random>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Runtime;
}

namespace monkey {

struct Gesture {
  std::vector<std::string> lines;
  long events = 0;  // touch events and other player actions
};

class Gestures {
 public:
  explicit Gestures(unsigned long long seed) : random_(seed) {}
  Gesture Next(engine::Runtime& rt, int width, int height);

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  engine::Vector2 Anywhere();
  // A point over something a finger can take or tap, or anywhere when there is none.
  engine::Vector2 OverSomething();
  std::string At(engine::Vector2 p) const;
  void Touches(Gesture& g);
  void School(engine::Runtime& rt, Gesture& g);
  void HomePage(engine::Runtime& rt, Gesture& g);

  std::mt19937_64 random_;
  int width_ = 0, height_ = 0;
  std::vector<engine::Vector2> targets_;  // screen points of what is in view
};

}  // namespace monkey
