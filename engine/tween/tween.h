#pragma once
// A tween handle, the small value game code keeps to steer one running tween:
//
//   objectGrownScaleTween = Tweens::Scale(gameObject(), 1.2f, 0.25f).SetOwner(this);
//   Tweens::LocalMove(obj, {0, 0, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.1f)
//       .SetOwner(this).OnComplete([this] { Settled(); });
//
// A handle names its tween by slot and generation, so it stays safe to keep,
// copy and call after the tween has ended or its system is gone: it then does
// nothing and reports the tween as inactive. Settings chain; each returns the
// same handle. See engine/tween/tween_system.h for what makes tweens.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace engine {

class Component;
class SceneObject;
class TweenSystem;

// How a tween with several loops plays them.
enum class LoopType : uint8_t {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every second loop plays backwards
  Incremental,  // each loop continues from the end of the last, adding the change again
};

// How a rotation reaches its target Euler angles.
enum class RotateMode : uint8_t {
  Shortest,  // each axis turns the short way, never more than 180 degrees
  Full,      // from the current angles straight to the given ones, past 360 if they say so
  Add,       // the given angles are added to the current ones, whole turns included
};

// Whose life a tween is bound to: when the owner goes, the tween dies silently and
// none of its callbacks run. Made from a component, a scene object, or any life token.
struct TweenOwner {
  std::weak_ptr<const void> life;
  const void* id = nullptr;  // what Kill(target) matches, besides the target object

  TweenOwner(const Component* component);   // NOLINT: implicit, so `SetOwner(this)` reads well
  TweenOwner(const SceneObject* object);    // NOLINT
  TweenOwner(std::weak_ptr<const void> token, const void* ownerId = nullptr) : life(std::move(token)), id(ownerId) {}  // NOLINT
};

class Tween {
 public:
  // An empty handle: inactive, every call does nothing.
  Tween() = default;

  // --- settings; the ones marked "before start" are ignored (and logged) once it runs ---
  Tween SetEase(Ease ease) const;
  // Seconds to wait before starting (before start).
  Tween SetDelay(float seconds) const;
  // Plays `count` times in all; -1 plays for ever; 0 and 1 play once.
  Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
  // Reads the duration as a speed, in units (degrees for rotations) per second; the
  // duration becomes distance / speed when the tween starts (before start).
  Tween SetSpeedBased(bool on = true) const;
  // The end value is an offset from the start value (before start).
  Tween SetRelative(bool on = true) const;
  // True: runs on real time, untouched by the game's time scale.
  Tween SetUpdate(bool independentOfTimeScale) const;
  // This tween's own speed factor on top of the game's (1 by default, never below 0).
  Tween SetTimeScale(float scale) const;
  // Binds the tween to one more owner, usually the component whose callbacks it calls.
  Tween SetOwner(const TweenOwner& owner) const;
  // Starts from this value instead of the current one, and puts the target there at once
  // (before start). A float sets every component (a uniform scale, one axis, a float value);
  // a Vector2 sets x and y and keeps the rest as they are now.
  Tween From(float value) const;
  Tween From(Vector2 value) const;
  Tween From(Vector3 value) const;
  Tween From(Color value) const;

  // --- callbacks: run in the tween phase of the frame, never once an owner is gone ---
  // After the last loop, once.
  Tween OnComplete(std::function<void()> fn) const;
  // After each loop, the last one too.
  Tween OnStepComplete(std::function<void()> fn) const;
  // After every step that moved the value.
  Tween OnUpdate(std::function<void()> fn) const;

  // --- control ---
  // Stops the tween; with `complete` it first jumps to its final value and calls OnComplete.
  void Kill(bool complete = false) const;
  void Complete() const { Kill(true); }
  void Pause() const;
  void Play() const;
  // Still alive: not finished, not killed, its owners still there.
  bool IsActive() const;
  // Active and not paused (a tween waiting out its delay is playing).
  bool IsPlaying() const;
  // The length of one loop in seconds (for a speed-based tween, known once it starts).
  float duration() const;
  int completedLoops() const;

  explicit operator bool() const { return IsActive(); }
  bool operator==(const Tween&) const = default;

 private:
  friend class TweenSystem;
  friend struct TweenAccess;
  Tween(uint32_t system, uint32_t slot, uint32_t generation) : system_(system), slot_(slot), generation_(generation) {}
  uint32_t system_ = 0;  // serial of the system that made it; 0: none
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
