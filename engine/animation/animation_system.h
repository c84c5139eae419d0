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
// With culling on, an animator whose object lies out of the main camera's view by more
// than half a view writes no transform curves: its time, transitions, events and
// sprite and active keys go on, and its pose is written again once the view comes near.
// A moving view reaches it before it shows; a view that jumps is met by PoseInView.
//
// Make it after the runtime (it adds itself to that runtime's loop, and takes in the
// animators already awake) and destroy it before. The newest live one is the one
// animators join.

#include <cstdint>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/affine2d.h"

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

  // Off by default: every animator then poses every step.
  void SetCullOutOfView(bool on) { cull_ = on; }
  // Poses at once the culled animators the view has reached since the last step: for a
  // picture drawn after the camera was put somewhere else between steps.
  void PoseInView();
  // Animators that skipped their transform curves at the last step.
  size_t culledCount() const;

 private:
  friend class Animator;
  void Track(Animator& a);
  void Forget(Animator& a);
  void Compact();
  // Takes the main camera's view, widened by half of it on every side; false when there
  // is no view to go by (no camera) or culling is off.
  bool TakeView();
  bool OutOfView(Animator& a);

  Runtime& runtime_;
  std::vector<Animator*> animators_;  // null where one left during a step
  size_t holes_ = 0;
  bool stepping_ = false;
  bool cull_ = false;
  bool viewKnown_ = false;
  Rect view_;
  uint32_t viewStamp_ = 1;  // moves with the view
};

}  // namespace engine
