#pragma once
// The one seedable random source. The same seed gives the same numbers on
// every compiler and machine (the distributions are our own).

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void InitState(uint64_t seed);
  // An integer in [min, max); min when the range is empty.
  static int Range(int min, int max);
  // A real in [min, max] (either order).
  static float Range(float min, float max);
  // A real in [0, 1].
  static float value();

 private:
  static std::mt19937_64& Engine();
};

}  // namespace engine
