/*
 * Follows one pointer from press to release and turns a release inside the button into a click.
 * HandlePointer holds the press in pressed_ and pointer_; Release ends it for a lift, a cancel or
 * a disable, and Click runs the code listeners first, then the content's onClick calls.
 */
#include "engine/ui/ui_button.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

int UIButton::AddListener(std::function<void()> onClick) {
  int id = nextId_++;
  listeners_.push_back({id, std::move(onClick)});
  return id;
}

void UIButton::RemoveListener(int id) { std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; }); }

void UIButton::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // A listener may change the list (or switch the page off); run what was there.
  auto copy = listeners_;
  for (auto& l : copy)
    if (l.fn) l.fn();
  InvokeUIEvents(onClick, Who());
}

std::string UIButton::Who() const { return gameObject() ? gameObject()->Path() : std::string("a button"); }

void UIButton::Release() {
  // The state is cleared before the events run, so a call that disables the button finds pressed_
  // false in OnDisable and onPointerUp isn't sent twice.
  pressed_ = false;
  pointer_ = -1;
  InvokeUIEvents(onPointerUp, Who());
}

void UIButton::OnDisable() {
  if (pressed_) Release();
}

bool UIButton::HandlePointer(PointerPhase phase, Vector2 point, int pointerId) {
  auto inside = [&] {
    const RectTransform* rt = gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
    return rt && rt->ContainsScreenPoint(point);
  };
  switch (phase) {
    case PointerPhase::Began:
      // While one pointer holds the button, a second one going down is refused.
      if (pressed_ || !interactable || !isActiveAndEnabled() || !inside()) return false;
      pressed_ = true;
      pointer_ = pointerId;
      InvokeUIEvents(onPointerDown, Who());
      return true;
    case PointerPhase::Moved:
    case PointerPhase::Stationary: return pressed_ && pointerId == pointer_;
    case PointerPhase::Ended:
      if (!pressed_ || pointerId != pointer_) return false;
      Release();
      // onPointerUp comes before the click, and Click checks again, so an onPointerUp call that
      // clears interactable stops the click.
      if (inside()) Click();
      return true;
    case PointerPhase::Canceled:
      if (!pressed_ || pointerId != pointer_) return false;
      Release();
      return true;
  }
  return false;
}

}  // namespace engine
