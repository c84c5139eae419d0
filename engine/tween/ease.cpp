/*
 * Holds the curve formulas and two parallel arrays, one of functions and one of names, both
 * indexed by the numeric value of Ease. Evaluate calls through the function table, while EaseName
 * and ParseEase translate between enum values and text. Only position ties a curve to its name, so
 * both arrays must keep the order of the enum.
 */
#include "engine/tween/ease.h"

namespace engine {

namespace {

constexpr float kC1 = kBackOvershoot;
constexpr float kC2 = kBackOvershoot * 1.525f;  // the in-out curve overshoots as far on each half
constexpr float kC3 = kBackOvershoot + 1.0f;

float Linear(float t) { return t; }
float InQuad(float t) { return t * t; }
float OutQuad(float t) { return t * (2.0f - t); }
float InCubic(float t) { return t * t * t; }
float OutCubic(float t) {
  float u = t - 1.0f;
  return u * u * u + 1.0f;
}
float InBack(float t) { return kC3 * t * t * t - kC1 * t * t; }
float OutBack(float t) {
  float u = t - 1.0f;
  return 1.0f + kC3 * u * u * u + kC1 * u * u;
}
// The halves meet at 0.5: with t = 0.5 the second branch has u = -1, which gives (-1 + 2) * 0.5.
float InOutBack(float t) {
  if (t < 0.5f) {
    float u = 2.0f * t;
    return u * u * ((kC2 + 1.0f) * u - kC2) * 0.5f;
  }
  float u = 2.0f * t - 2.0f;
  return (u * u * ((kC2 + 1.0f) * u + kC2) + 2.0f) * 0.5f;
}
float OutBounce(float t) {
  // n is d squared, so the first arc reaches 1 exactly at t = 1 / d; the later arcs are the same
  // parabola, shifted.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

constexpr std::string_view kNames[kEaseCount] = {"Linear",   "InQuad", "OutQuad",   "InCubic",  "OutCubic",
                                                 "InBack",   "OutBack", "InOutBack", "OutBounce"};

}  // namespace

const EaseFunction kEaseTable[kEaseCount] = {Linear, InQuad, OutQuad, InCubic, OutCubic, InBack, OutBack, InOutBack, OutBounce};

std::string_view EaseName(Ease ease) {
  auto i = static_cast<unsigned>(ease);
  return i < static_cast<unsigned>(kEaseCount) ? kNames[i] : std::string_view("Linear");
}

bool ParseEase(std::string_view name, Ease& out) {
  for (int i = 0; i < kEaseCount; ++i)
    if (kNames[i] == name) {
      out = static_cast<Ease>(i);
      return true;
    }
  return false;
}

}  // namespace engine
