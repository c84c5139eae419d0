#pragma once
// The SDL backend of the input system: SDL finger events are touches and the mouse's
// left button is one more finger. SDL's own touch-to-mouse and mouse-to-touch events
// are switched off, so nothing counts twice.
//
// SDL's finger ids (any 64-bit number, per touch device) are mapped to small ids: a
// finger that goes down takes the lowest id no other finger holds, and keeps it until
// it lifts. A repeated down of a finger that is down keeps its id (the touch begins
// again). Positions are drawable pixels: finger coordinates are fractions of the
// window, mouse coordinates window points scaled by the drawable size. Escape and a
// device's back button are the back key. When the window loses focus every finger is
// cancelled.

#include <cstdint>
#include <map>
#include <utility>

union SDL_Event;

namespace engine {

class InputSystem;
class Platform;

class SdlInput {
 public:
  // Listens to `platform`'s events until it is destroyed; both must outlive it.
  SdlInput(Platform& platform, InputSystem& input);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // One SDL event (public for tests, which feed made-up events).
  void Handle(const SDL_Event& e);

 private:
  int Allocate() const;
  void CancelAll();

  Platform& platform_;
  InputSystem& input_;
  int listener_ = 0;
  std::map<std::pair<int64_t, int64_t>, int> fingers_;  // (touch device, SDL finger) -> id
  int mouseFinger_ = -1;
};

}  // namespace engine
