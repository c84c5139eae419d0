/*
 * Turns finger, mouse and back key events into one steady picture per frame. Calls made between
 * frames only queue events or set flags; Input() then runs each finger's queue through Step, which
 * offers a down to the UI first and turns what the UI leaves into at most one touch per finger.
 * The state of button 0 is derived from the primary finger's touches. The static Input functions
 * read the current system and fall back to defaults when there is none.
 */
#include "engine/input/input_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
InputSystem* gCurrent = nullptr;
// touches() returns a reference, so its empty answer must outlive the call.
const std::vector<Touch> kNoTouches;
}  // namespace

const char* TouchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "cancelled";
  }
  return "?";
}

InputSystem::InputSystem(Runtime& runtime) : runtime_(runtime) {
  previous_ = gCurrent;
  gCurrent = this;
  runtime_.AddSystem(this);
}

InputSystem::~InputSystem() {
  runtime_.RemoveSystem(this);
  if (gCurrent == this) gCurrent = previous_;
}

InputSystem* InputSystem::Current() { return gCurrent; }

InputSystem::Finger* InputSystem::Find(int id) {
  // Binary search works because Get inserts by id; the same order makes touches_ come out by
  // finger id.
  auto it = std::lower_bound(fingers_.begin(), fingers_.end(), id, [](const Finger& f, int i) { return f.id < i; });
  return it != fingers_.end() && it->id == id ? &*it : nullptr;
}

const InputSystem::Finger* InputSystem::Find(int id) const { return const_cast<InputSystem*>(this)->Find(id); }

InputSystem::Finger& InputSystem::Get(int id) {
  auto it = std::lower_bound(fingers_.begin(), fingers_.end(), id, [](const Finger& f, int i) { return f.id < i; });
  if (it != fingers_.end() && it->id == id) return *it;
  Finger f;
  f.id = id;
  return *fingers_.insert(it, std::move(f));
}

bool InputSystem::Accept(int id) const {
  if (id >= 0 && id <= kMaxFingerId) return true;
  Log::Warning("input: finger id ", id, " is outside 0..", kMaxFingerId, "; its event is dropped");
  return false;
}

void InputSystem::FingerDown(int id, Vector2 p) {
  if (!Accept(id)) return;
  Finger& f = Get(id);
  f.pending.push_back({EventKind::Down, p});
  f.newest = p;
  // downByBackend follows events as they arrive, while worldDown and ui change only when Step
  // reaches them, so they may disagree until the queue is drained.
  f.downByBackend = true;
}

void InputSystem::FingerMove(int id, Vector2 p) {
  if (!Accept(id)) return;
  Finger* f = Find(id);
  if (!f || !f->downByBackend) return;  // a move of a finger that is not down says nothing
  f->pending.push_back({EventKind::Move, p});
  f->newest = p;
}

void InputSystem::FingerUp(int id, Vector2 p) {
  if (!Accept(id)) return;
  Finger* f = Find(id);
  if (!f || !f->downByBackend) return;
  f->pending.push_back({EventKind::Up, p});
  f->newest = p;
  f->downByBackend = false;
}

void InputSystem::FingerCancel(int id) {
  if (!Accept(id)) return;
  Finger* f = Find(id);
  if (!f || !f->downByBackend) return;
  // A cancel brings no position, so the last known one is used.
  f->pending.push_back({EventKind::Cancel, f->newest});
  f->downByBackend = false;
}

void InputSystem::CancelAllFingers() {
  for (Finger& f : fingers_)
    if (f.downByBackend) {
      f.pending.push_back({EventKind::Cancel, f.newest});
      f.downByBackend = false;
    }
  mouseDown_[1] = mouseDown_[2] = false;
}

void InputSystem::PointerHover(Vector2 p) {
  if (primary_ < 0) pointer_ = p;
}

void InputSystem::MouseButton(int button, bool down) {
  // Button 0 is not taken here, as Input() derives it from the primary finger.
  if (button == 1 || button == 2) mouseDown_[button] = down;
}

void InputSystem::BackKeyPressed() { backKeyPending_ = true; }

bool InputSystem::IsFingerDown(int id) const {
  const Finger* f = Find(id);
  return f && f->downByBackend;
}

Vector2 InputSystem::FingerPosition(int id) const {
  const Finger* f = Find(id);
  return f ? f->newest : Vector2{};
}

bool InputSystem::Step(Finger& f, Touch& out) {
  bool decided = false;
  TouchPhase phase = TouchPhase::Stationary;
  size_t taken = 0;
  for (; taken < f.pending.size(); ++taken) {
    const Event e = f.pending[taken];
    if (e.kind == EventKind::Down) {
      if (decided) break;  // the next frame begins it
      f.current = e.position;
      // The UI decides on the down alone. If it takes the down, the finger's moves and its up or
      // cancel go there too, wherever they land, and the world sees no new touch.
      if (ui_ && ui_->HandlePointer(PointerPhase::Began, e.position, f.id)) {
        f.ui = true;
        if (f.worldDown) {  // a repeated down that lands on the UI ends the world's touch
          phase = TouchPhase::Canceled;
          decided = true;
        }
        continue;
      }
      f.ui = false;
      bool othersDown = false;
      for (const Finger& g : fingers_)
        if (g.id != f.id && g.worldDown && !g.ignored) othersDown = true;
      // With multi-touch off, a second finger is followed but hidden until it ends: if finger 0
      // lifts first, finger 1 stays hidden. Only a down with no other visible finger in the world
      // makes a finger primary, so lifting the primary promotes nobody.
      f.ignored = !multiTouchEnabled && othersDown && primary_ != f.id;
      if (!othersDown && !f.ignored) primary_ = f.id;
      phase = TouchPhase::Began;
      decided = true;
      // A down and an up queued in the same frame show as Began now and Ended in the next, so a
      // quick tap is not lost.
      ++taken;
      break;  // later events wait, so began shows the down position
    }
    if (f.ui) {
      PointerPhase p = e.kind == EventKind::Move ? PointerPhase::Moved
                       : e.kind == EventKind::Up ? PointerPhase::Ended
                                                 : PointerPhase::Canceled;
      ui_->HandlePointer(p, e.position, f.id);
      if (e.kind != EventKind::Move) f.ui = false;
      continue;
    }
    if (!f.worldDown || decided) continue;
    // Moves only update the position, so several in a frame merge: from x 10, moves to 14 and 19
    // give one Moved with a delta of 9.
    f.current = e.position;
    if (e.kind == EventKind::Up) {
      phase = TouchPhase::Ended;
      decided = true;
    } else if (e.kind == EventKind::Cancel) {
      phase = TouchPhase::Canceled;
      decided = true;
    }
    if (decided) {
      ++taken;
      break;
    }
  }
  f.pending.erase(f.pending.begin(), f.pending.begin() + static_cast<std::ptrdiff_t>(taken));

  if (!decided) {
    if (!f.worldDown) return false;
    phase = f.current == f.reported ? TouchPhase::Stationary : TouchPhase::Moved;
  }
  out.fingerId = f.id;
  out.position = f.current;
  // At Began, reported does not yet belong to this touch, so a difference from it would mean
  // nothing.
  out.deltaPosition = phase == TouchPhase::Began ? Vector2{} : f.current - f.reported;
  out.phase = phase;
  f.reported = f.current;
  bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
  f.worldDown = !ends;
  bool shown = !f.ignored;
  if (ends) {
    if (primary_ == f.id) primary_ = -1;
    f.ignored = false;
  }
  return shown;
}

void InputSystem::Input() {
  touches_.clear();
  const int wasPrimary = primary_;
  bool primaryBegan = false, primaryEnded = false, primaryHeld = false;
  Touch t;
  // Index loop: Step may make no new fingers, but reads the others.
  for (size_t i = 0; i < fingers_.size(); ++i) {
    Finger& f = fingers_[i];
    if (!Step(f, t)) continue;
    touches_.push_back(t);
    // Step has already cleared primary_ when the primary finger ends, so the id saved before the
    // loop is needed to see the release.
    bool isPrimary = f.id == primary_ || (f.id == wasPrimary && primary_ < 0);
    if (!isPrimary) continue;
    pointer_ = t.position;
    if (t.phase == TouchPhase::Began) primaryBegan = true;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
      primaryEnded = true;
    else
      primaryHeld = true;
  }
  // A finger goes only when the world, the UI, the backend and the queue are all done with it; one
  // whose up is still queued must survive to the next frame.
  std::erase_if(fingers_, [](const Finger& f) { return !f.worldDown && !f.ui && !f.downByBackend && f.pending.empty(); });

  pressed_[0] = primaryBegan;
  released_[0] = primaryEnded;
  held_[0] = primaryHeld;
  for (int b = 1; b < 3; ++b) {
    // held_ still has last frame's value in these two lines, which is what makes them edges; it
    // must be updated last.
    pressed_[b] = mouseDown_[b] && !held_[b];
    released_[b] = !mouseDown_[b] && held_[b];
    held_[b] = mouseDown_[b];
  }
  // A press that came between frames is moved over here once, so it shows for a single frame.
  backKeyDown_ = backKeyPending_;
  backKeyPending_ = false;
}

// --- engine::Input ---

const std::vector<Touch>& Input::touches() {
  InputSystem* s = InputSystem::Current();
  return s ? s->touches() : kNoTouches;
}

int Input::touchCount() { return static_cast<int>(touches().size()); }

Touch Input::GetTouch(int index) {
  const auto& all = touches();
  if (index < 0 || index >= static_cast<int>(all.size())) {
    Log::Warning("Input::GetTouch(", index, "): there are ", all.size(), " touches");
    return {};
  }
  return all[static_cast<size_t>(index)];
}

bool Input::multiTouchEnabled() {
  InputSystem* s = InputSystem::Current();
  return s ? s->multiTouchEnabled : true;
}

void Input::SetMultiTouchEnabled(bool on) {
  // Without a current system the setting is dropped, not kept for a later one.
  if (InputSystem* s = InputSystem::Current()) s->multiTouchEnabled = on;
}

bool Input::GetMouseButton(int b) {
  InputSystem* s = InputSystem::Current();
  return s && s->mouseButton(b);
}

bool Input::GetMouseButtonDown(int b) {
  InputSystem* s = InputSystem::Current();
  return s && s->mouseButtonDown(b);
}

bool Input::GetMouseButtonUp(int b) {
  InputSystem* s = InputSystem::Current();
  return s && s->mouseButtonUp(b);
}

Vector3 Input::mousePosition() {
  InputSystem* s = InputSystem::Current();
  return s ? Vector3(s->pointerPosition()) : Vector3{};
}

bool Input::GetBackKeyDown() {
  InputSystem* s = InputSystem::Current();
  return s && s->backKeyDown();
}

}  // namespace engine
