#pragma once
// The base of every object that reacts to taps. The drag loop passes a tap on
// an object tagged "TAG_OBJECT_TOUCHABLE" to the listener its TouchableObject names.

#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/input/touch.h"

namespace engine {
class SceneObject;
}

namespace game {

class OnTouchListener : public engine::Component {
 public:
  // A tap reached `touchedObject` (the object carrying the TouchableObject).
  // Does nothing unless the listener overrides it.
  virtual void OnTouched(const engine::Touch& touch, engine::SceneObject* touchedObject);
};

// Gives a listener type its copy and its name, as engine::ComponentBase does
// for plain components: `class Clock : public OnTouchListenerBase<Clock>`.
template <typename T> class OnTouchListenerBase : public OnTouchListener {
 public:
  std::string_view TypeName() const override { return T::kTypeName; }
  uint8_t FrameHooks() const override { return engine::FrameHooksOf(static_cast<const T&>(*this)); }
  std::unique_ptr<engine::Component> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};

inline void OnTouchListener::OnTouched(const engine::Touch& /*touch*/, engine::SceneObject* /*touchedObject*/) {}

}  // namespace game
