#pragma once
// Touch access for the drag loop and the camera.

#include <vector>

#include "engine/input/touch.h"

namespace game {

class InputHelper {
 public:
  // This frame's touches, in the platform's order (by finger id); the list stays as it
  // is until the next frame's input.
  static const std::vector<engine::Touch>& GetTouches();
};

}  // namespace game
