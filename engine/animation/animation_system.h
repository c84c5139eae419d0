#pragma once
// The animation system: steps every enabled Animator once a frame.
//
// Where in the frame: in the LateTick phase (engine/core/runtime.h, step 8), after the
// tween system when it was added to the runtime first (as the app does), and before
// any LateUpdate. So every trigger and bool set during the frame, by contacts, input,
// Update or timed routines, is seen in the same frame; on a property that a tween and
// a clip both drive the clip has the last word; and LateUpdate sees the pose of this
// frame and the effects of its clip events. Animators step in the order they were
// switched on; one that is switched on during the step waits for the next frame.
//
// Make it after the runtime (it adds itself to that runtime's loop, and takes in the
// animators already awake) and destroy it before. The newest live one is the one
// animators join.

#include <cstdint>
#include <vector>

#include "engine/core/runtime.h"

namespace engine {

class Animator;

class AnimationSystem final : public FrameSystem {
 public:
  explicit AnimationSystem(Runtime& runtime);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  // The newest live animation system, or null.
  static AnimationSystem* Current();

  void LateTick(const FrameClock& clock) override;
  // Steps each animator by `scaled` seconds, or by `unscaled` for those on UnscaledTime.
  void Step(float scaled, float unscaled);
  // Animators being stepped.
  size_t animatorCount() const { return animators_.size() - holes_; }

 private:
  friend class Animator;
  void Track(Animator& a);
  void Forget(Animator& a);
  void Compact();

  Runtime& runtime_;
  std::vector<Animator*> animators_;  // null where one left during a step
  size_t holes_ = 0;
  bool stepping_ = false;
};

}  // namespace engine
