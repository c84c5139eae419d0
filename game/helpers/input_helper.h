#pragma once
// Touch access for the drag loop and the camera.

#include <vector>

#include "engine/input/touch.h"

namespace game {

class InputHelper {
 public:
  // A new list of this frame's touches, in the platform's order (by finger id).
  static std::vector<engine::Touch> GetTouches();
};

}  // namespace game
