#pragma once
// Game code's view of the frame's input, like Time:: for the clock:
//
//   for (const Touch& t : Input::touches()) ...
//   if (Input::GetMouseButtonDown(0)) ...
//
// It reads the current InputSystem (input_system.h). Without one there are no touches,
// no buttons and no keys. Screen size and dots per inch: engine::Screen.

#include <vector>

#include "engine/core/math.h"
#include "engine/input/touch.h"

namespace engine {

class Input {
 public:
  // The touches of this frame, by finger id.
  static const std::vector<Touch>& touches();
  static int touchCount();
  // The touch at `index` in touches(); out of range: logged, a default touch.
  static Touch GetTouch(int index);

  // Off: only the primary finger is a touch.
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool on);

  // Button 0 is the primary pointer (the mouse, or the first finger down); 1 and 2 a
  // mouse's right and middle buttons. Held this frame, went down this frame, went up this frame.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // The primary pointer in screen pixels (origin top left), z zero.
  static Vector3 mousePosition();

  // The back key (Escape, or a device's back button) went down this frame.
  static bool GetBackKeyDown();
};

}  // namespace engine
