#pragma once
// One finger on the screen during one frame.

#include "engine/core/math.h"

namespace engine {

// The numbers are part of the contract: listeners and logs see them.
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// "began", "moved", "stationary", "ended", "cancelled".
const char* TouchPhaseName(TouchPhase phase);

struct Touch {
  int fingerId = 0;       // small and stable while the finger is down; may be reused after it lifts
  Vector2 position;       // screen pixels, origin top left
  Vector2 deltaPosition;  // pixels moved since the last frame (zero at began)
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
