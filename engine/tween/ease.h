#pragma once
// Easing curves: each maps progress t in [0, 1] to eased progress, 0 at 0 and
// 1 at 1 (the Back curves overshoot in between).

#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : uint8_t { Linear, InQuad, OutQuad, InCubic, OutCubic, InBack, OutBack, InOutBack, OutBounce };

inline constexpr int kEaseCount = 9;
// The curve a tween uses unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far the Back curves pull past their ends.
inline constexpr float kBackOvershoot = 1.70158f;

using EaseFunction = float (*)(float t);

// The curves, indexed by Ease.
extern const EaseFunction kEaseTable[kEaseCount];

// The eased progress at t; a value outside the enum falls back to Linear.
inline float Evaluate(Ease ease, float t) {
  auto i = static_cast<unsigned>(ease);
  return i < static_cast<unsigned>(kEaseCount) ? kEaseTable[i](t) : t;
}

// "OutQuad" and so on, for logs and content.
std::string_view EaseName(Ease ease);
// False (and `out` untouched) when the name is not one of the curves.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace engine
