#pragma once
// Marks a tappable scene object and names the listener its taps go to.

#include "engine/core/component.h"

namespace game {

class OnTouchListener;

class TouchableObject : public engine::ComponentBase<TouchableObject> {
 public:
  static constexpr const char* kTypeName = "TouchableObject";
  // Set in the scene; null means taps on this object go nowhere.
  OnTouchListener* listener = nullptr;
};

}  // namespace game
