#pragma once
// The Animator: runs an animator controller (animator_controller.h) on its scene object.
//
// - Parameters are the controller's triggers and bools. A trigger stays set until a
//   transition that tests it is taken (which clears every trigger that transition tests)
//   or it is reset. A name the controller does not declare is logged once per controller
//   and name, and otherwise ignored.
// - Each step (animation_system.h says when in the frame) first takes, in file order,
//   the transitions that may leave the current state and whose conditions hold now;
//   then time advances, and a transition whose exit time falls inside the step is
//   taken at that very time, the rest of the step going on in the new state. At most
//   kMaxTransitionsPerStep are taken per step (a ring of zero-length states would never
//   end); more is logged once and waits for the next step.
// - A state's clip writes its transform curves every step, its sprite and active keys
//   when the key in force changes, and on entering a state every property some other
//   clip of the controller animates and this one does not goes back to the value it had
//   when the animator bound (so a state only keys what it changes). Nothing else of the
//   object is ever touched.
// - A step costs what changes: a curve that holds one value is a comparison with what the
//   object holds (written back only when something else moved it), keys are found from
//   where the last step found them, and sprite and active keys are not looked at again
//   before the next of them comes.
// - Events are collected while time passes (an event at the start of a clip fires on
//   entering the state, one at its end when the end is reached; each once per pass of a
//   looping clip) and delivered after the step, in order, to the object's
//   AnimationEventReceiver components; delivery stops when the object is destroyed or
//   switched off.
// - Paths are bound to the object's descendants once, in Awake (or on first use). A
//   path that names nothing, or a sprite path without a SpriteRenderer, is one message
//   naming the controller file and the place; the animator then stays idle and writes
//   nothing. So does an animator with a missing or broken controller.
// - Switching the object off keeps the state and the parameters; events not yet
//   delivered are dropped.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/core/component.h"

namespace engine {

class AnimationSystem;

// Which clock drives an animator: the scaled game time, or the real frame time.
enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };

class Animator : public ComponentBase<Animator> {
 public:
  static constexpr const char* kTypeName = "Animator";
  static constexpr int kMaxTransitionsPerStep = 8;

  Animator();
  // A copy has the same controller and settings, and binds afresh to its own object.
  Animator(const Animator& other);
  ~Animator() override;

  AnimatorControllerPtr controller;  // scene field "controller": its asset name
  float speed = 1;                   // multiplies the clock; 0 or less stops time (transitions on parameters still run)
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  // --- parameters ---
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  // A bool's value, or whether a trigger is set; false for an unknown name (logged once).
  bool GetBool(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // --- states ---
  // Enters the state at its start now (again if it is the current one) and shows its
  // first pose. An unknown name is logged once and changes nothing.
  void Play(std::string_view stateName);
  // The current state's name; "" while idle.
  std::string_view currentStateName() const;
  bool IsInState(std::string_view stateName) const { return !isIdle() && currentStateName() == stateName; }
  // Seconds since the current state was entered (scaled by the speeds), and the same in
  // lengths of its clip (1 at the end of the first pass; a clip of length 0 is at 1).
  double stateTime() const;
  double normalizedTime() const;
  // True while there is no controller that binds: the animator does nothing.
  bool isIdle() const;

  // One step of `deltaTime` seconds of its clock (the animation system calls this).
  void Advance(float deltaTime);
  // Binds the controller to the object's descendants now, from the default state, the
  // parameters at their defaults. False (after one message) when it cannot.
  bool Rebind();
  // Whether the controller binds to this object, writing nothing; `error` says why not.
  bool CheckBindings(std::string& error) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AnimationSystem;
  struct Playback;
  bool EnsureBound();
  int Parameter(std::string_view name, std::string_view use) const;
  int ReadyTransition() const;
  int CrossingTransition(double t0, double t1, double& at) const;
  bool Allowed(int transition) const;
  void Take(int transition);
  void Enter(int state);
  void CollectEvents(double t0, double t1);
  // Without `transforms`, the transform curves are left as they are (out of view).
  void ApplyPose(bool transforms = true);
  bool QuietStep(double remaining);
  void DispatchEvents();
  void DeliverEvents(SceneObject* obj, const std::vector<const std::string*>& events, const AnimatorController* source);

  std::unique_ptr<Playback> p_;
  AnimationSystem* system_ = nullptr;  // the system stepping it, while enabled
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;  // counts bindings
  // Out of view at the last step, and what that was judged from.
  bool culled_ = false, outOfView_ = false;
  uint32_t viewStamp_ = 0, transformVersion_ = 0;
};

}  // namespace engine
