/*
 * Draws every number from one shared 64-bit Mersenne Twister, so results depend on the seed and on
 * the order of calls since.
 */
#include "engine/core/random.h"

namespace engine {

std::mt19937_64& Random::Engine() {
  static std::mt19937_64 engine(1);
  return engine;
}

void Random::InitState(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first, since max - min can exceed an int, as from INT_MIN to INT_MAX.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do {
    r = Engine()();
  } while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::value() {
  // 24 random bits over 2^24 - 1 reaches both ends.
  uint64_t bits = Engine()() >> 40;
  return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace engine
