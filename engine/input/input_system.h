#pragma once
// The input system: turns the backends' finger, mouse and key events into the frame's
// touches, in the input phase of the frame (after the physics steps, before Update; see
// engine/core/runtime.h). Game code reads the result through engine::Input (input.h).
//
// Backends (the SDL event pump, the headless script runner) only report what happened,
// with finger ids the game sees (0 and up). Each frame every finger that is down yields
// exactly one touch:
//   - began in the frame its down is taken, at the down position, delta zero. Events
//     after a down wait for the next frame, so a finger that goes down and up between
//     two frames still shows began, then ended. A down for a finger that is already
//     down is accepted: the touch begins again where the new down is.
//   - moved when its position differs from the last frame's, stationary otherwise.
//   - ended or cancelled in the frame its up (or cancel) is taken; it is gone after.
// Touches are listed by finger id, lowest first.
//
// The UI comes first: a down over a raycast target of the UI (UISystem::HandlePointer)
// belongs to the UI until that finger lifts and never becomes a touch.
//
// The primary pointer (mouse button 0) is the finger that went down while no other
// finger was down, as long as it stays down; its position is the pointer position.
// Buttons 1 and 2 are a real mouse's right and middle buttons.
//
// With multi-touch off, a finger that goes down while the primary one is down is
// ignored until it lifts.
//
// Make the system after the runtime and destroy it before: it registers itself as a
// frame system of that runtime.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/input/touch.h"

namespace engine {

class UISystem;

class InputSystem final : public FrameSystem {
 public:
  explicit InputSystem(Runtime& runtime);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The system of this process (the one most recently made and not yet gone), or null.
  static InputSystem* Current();

  // Pointers go to this UI first; null: no UI.
  void SetUI(UISystem* ui) { ui_ = ui; }

  // --- what the backends report (positions in screen pixels) ---
  // Ids outside [0, kMaxFingerId] are logged and dropped.
  static constexpr int kMaxFingerId = 63;
  void FingerDown(int fingerId, Vector2 position);
  void FingerMove(int fingerId, Vector2 position);
  void FingerUp(int fingerId, Vector2 position);
  void FingerCancel(int fingerId);
  // Every finger that is down, or about to be, is cancelled (the window lost focus).
  void CancelAllFingers();
  // The mouse moved with no button held.
  void PointerHover(Vector2 position);
  // A real mouse's button 1 (right) or 2 (middle).
  void MouseButton(int button, bool down);
  void BackKeyPressed();

  // The finger is down as the backends told it, counting events not yet taken.
  bool IsFingerDown(int fingerId) const;
  // Where the backends last put that finger (zero when unknown).
  Vector2 FingerPosition(int fingerId) const;

  // --- the frame ---
  void Input() override;

  const std::vector<Touch>& touches() const { return touches_; }
  bool multiTouchEnabled = true;
  bool mouseButton(int button) const { return Valid(button) && held_[button]; }
  bool mouseButtonDown(int button) const { return Valid(button) && pressed_[button]; }
  bool mouseButtonUp(int button) const { return Valid(button) && released_[button]; }
  Vector2 pointerPosition() const { return pointer_; }
  bool backKeyDown() const { return backKeyDown_; }

 private:
  enum class EventKind : uint8_t { Down, Move, Up, Cancel };
  struct Event {
    EventKind kind;
    Vector2 position;
  };
  struct Finger {
    int id = 0;
    std::vector<Event> pending;
    bool worldDown = false;  // began has been reported, ended not yet
    bool ui = false;         // the UI holds it
    bool ignored = false;    // multi-touch off and not the primary
    Vector2 reported;        // the last position a touch showed
    Vector2 current;         // the newest position taken
    Vector2 newest;          // the newest position reported by a backend
    bool downByBackend = false;
  };
  static bool Valid(int button) { return button >= 0 && button < 3; }
  Finger* Find(int id);
  const Finger* Find(int id) const;
  Finger& Get(int id);
  bool Accept(int id) const;
  // Takes this frame's events of one finger; true when it shows a touch.
  bool Step(Finger& f, Touch& out);

  Runtime& runtime_;
  InputSystem* previous_ = nullptr;
  UISystem* ui_ = nullptr;
  std::vector<Finger> fingers_;  // sorted by id
  std::vector<Touch> touches_;
  int primary_ = -1;
  bool held_[3] = {};
  bool pressed_[3] = {};
  bool released_[3] = {};
  bool mouseDown_[3] = {};  // buttons 1 and 2 as the backend left them
  Vector2 pointer_;
  bool backKeyPending_ = false;
  bool backKeyDown_ = false;
};

}  // namespace engine
