#pragma once
// How a clip event reaches game code: a component on the animated object (the one
// carrying the Animator) that also derives from AnimationEventReceiver hears every
// event of that animator's clips by name, and runs the operation of that name.
//
//   class GoatEatAnimation : public ComponentBase<GoatEatAnimation>, public AnimationEventReceiver {
//     bool OnAnimationEvent(std::string_view name) override {
//       if (name == "TriggerToWalk") return TriggerToWalk(), true;
//       return false;
//     }
//   };
//
// Receivers are looked up when the event fires, so a component that is gone, or an
// object that is destroyed or switched off, hears nothing; a woken component hears its
// events whether it is enabled or not. Events are delivered at the
// end of the animator's step (engine/animation/animation_system.h), in clip order.

#include <string_view>

namespace engine {

class AnimationEventReceiver {
 public:
  // Runs the operation `name`; false when this receiver has no operation of that name.
  // An event that no receiver of the object takes is logged once per controller and name.
  virtual bool OnAnimationEvent(std::string_view name) = 0;
  virtual ~AnimationEventReceiver() = default;
};

}  // namespace engine
