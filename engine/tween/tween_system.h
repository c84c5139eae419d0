#pragma once
// The tween system: makes tweens and moves every running one in the tween phase
// of the frame (FrameSystem::LateTick, after the timed routines).
//
//   TweenSystem tweens;            // one per runtime; the newest one is Tweens::
//   runtime.AddSystem(&tweens);
//   Tweens::Move(obj, {3, 0, 0}, 0.5f).SetEase(Ease::OutBack).SetOwner(this);
//
// Rules every tween follows:
// - A tween on a scene object is bound to that object; SetOwner binds one more owner.
//   When an owner's life token expires, or the target object is destroyed, the tween
//   dies silently: no value is written and no callback runs.
// - Start values are read when the tween starts, that is after its delay.
// - A tween made during a frame takes its first step in that frame's tween phase.
// - A zero duration finishes on the next step: the end value, then OnUpdate,
//   OnStepComplete and OnComplete once each.
// - Killing any tween, or making new ones, from inside a callback is safe; new tweens
//   take their first step in the next tween phase.
// - Of two tweens writing the same value, the one made later writes last.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/tween/tween.h"

namespace engine {

struct TweenData;
struct TweenExtras;
struct TweenStore;

class TweenSystem : public FrameSystem {
 public:
  TweenSystem();
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // --- transform tweens (positions in world or parent space, angles in degrees) ---
  Tween Move(SceneObject* target, Vector3 to, float duration);
  Tween LocalMove(SceneObject* target, Vector3 to, float duration);
  // One axis only; the other two stay free for others to change.
  Tween MoveX(SceneObject* target, float to, float duration);
  Tween MoveY(SceneObject* target, float to, float duration);
  Tween MoveZ(SceneObject* target, float to, float duration);
  Tween LocalMoveX(SceneObject* target, float to, float duration);
  Tween LocalMoveY(SceneObject* target, float to, float duration);
  Tween LocalMoveZ(SceneObject* target, float to, float duration);
  // Euler angles of the world rotation, or of the local one.
  Tween Rotate(SceneObject* target, Vector3 euler, float duration, RotateMode mode = RotateMode::Shortest);
  Tween LocalRotate(SceneObject* target, Vector3 euler, float duration, RotateMode mode = RotateMode::Shortest);
  // The local scale.
  Tween Scale(SceneObject* target, Vector3 to, float duration);
  Tween Scale(SceneObject* target, float uniform, float duration) { return Scale(target, {uniform, uniform, uniform}, duration); }
  Tween ScaleX(SceneObject* target, float to, float duration);
  Tween ScaleY(SceneObject* target, float to, float duration);
  // Pushes the local position by `punch` and springs back, swinging to the other side
  // with decaying reach: `vibrato` swings per second of duration (two at least: out and
  // home), `elasticity` in [0, 1] how far the back swings reach. The curve eases each
  // swing. Ends exactly where it started.
  Tween PunchPosition(SceneObject* target, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);

  // --- value tweens through a getter and a setter, for any property of anything ---
  // The owner keeps the setter's object alive for the tween; Kill(owner id) finds them.
  Tween FloatTo(std::function<float()> get, std::function<void(float)> set, float to, float duration, const TweenOwner& owner);
  Tween Vector2To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float duration, const TweenOwner& owner);
  Tween Vector3To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration, const TweenOwner& owner);
  Tween ColorTo(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration, const TweenOwner& owner);

  // Calls `fn` after `seconds` of game time (SetUpdate(true) for real time), unless its owner
  // is gone first. `fn` is the completion callback: with loops it runs after the last one.
  Tween DelayedCall(float seconds, std::function<void()> fn, const TweenOwner& owner);

  // Kills every tween whose target object or owner is `target`; returns how many.
  int Kill(const void* target, bool complete = false);
  void KillAll(bool complete = false);
  bool IsTweening(const void* target) const;
  // Tweens alive now (finished and killed ones are gone).
  int activeCount() const;

  // One step of every running tween: game-time tweens by `deltaTime`, real-time ones by `unscaledDeltaTime`.
  void Update(float deltaTime, float unscaledDeltaTime);
  void LateTick(const FrameClock& clock) override { Update(clock.deltaTime, clock.unscaledDeltaTime); }

 private:
  friend class Tween;
  friend struct TweenAccess;
  Tween Create(TweenData&& data);
  Tween MakeTransform(uint8_t kind, uint8_t axis, SceneObject* target, const float* to, float duration, const char* what);
  Tween MakeValue(uint8_t kind, std::unique_ptr<TweenExtras> extras, const float* to, float duration, const TweenOwner& owner);
  TweenData* Find(const Tween& h);
  const TweenData* Find(const Tween& h) const;
  TweenData& At(uint32_t slot);
  void Step(TweenData& t, float deltaTime, float unscaledDeltaTime);
  void Finish(uint32_t slot, bool callComplete);
  void Retire(TweenData& t);
  bool Alive(const TweenData& t) const;
  // User code may run between these two; storage only moves when the outermost one ends.
  void BeginBusy() { ++busy_; }
  void EndBusy();

  std::unique_ptr<TweenStore> store_;
  uint32_t serial_;
  int busy_ = 0;
  bool stepping_ = false;
  size_t dead_ = 0;  // killed or finished, not yet swept out
};

// Game code's way to the newest tween system, like Time:: to the clock. With no system
// each call logs an error and returns an empty handle.
class Tweens {
 public:
  static bool HasSystem();
  static TweenSystem* system();

  static Tween Move(SceneObject* t, Vector3 to, float d) { return Or(system(), [&](auto& s) { return s.Move(t, to, d); }); }
  static Tween LocalMove(SceneObject* t, Vector3 to, float d) { return Or(system(), [&](auto& s) { return s.LocalMove(t, to, d); }); }
  static Tween MoveX(SceneObject* t, float to, float d) { return Or(system(), [&](auto& s) { return s.MoveX(t, to, d); }); }
  static Tween MoveY(SceneObject* t, float to, float d) { return Or(system(), [&](auto& s) { return s.MoveY(t, to, d); }); }
  static Tween MoveZ(SceneObject* t, float to, float d) { return Or(system(), [&](auto& s) { return s.MoveZ(t, to, d); }); }
  static Tween LocalMoveX(SceneObject* t, float to, float d) { return Or(system(), [&](auto& s) { return s.LocalMoveX(t, to, d); }); }
  static Tween LocalMoveY(SceneObject* t, float to, float d) { return Or(system(), [&](auto& s) { return s.LocalMoveY(t, to, d); }); }
  static Tween LocalMoveZ(SceneObject* t, float to, float d) { return Or(system(), [&](auto& s) { return s.LocalMoveZ(t, to, d); }); }
  static Tween Rotate(SceneObject* t, Vector3 e, float d, RotateMode m = RotateMode::Shortest) {
    return Or(system(), [&](auto& s) { return s.Rotate(t, e, d, m); });
  }
  static Tween LocalRotate(SceneObject* t, Vector3 e, float d, RotateMode m = RotateMode::Shortest) {
    return Or(system(), [&](auto& s) { return s.LocalRotate(t, e, d, m); });
  }
  static Tween Scale(SceneObject* t, Vector3 to, float d) { return Or(system(), [&](auto& s) { return s.Scale(t, to, d); }); }
  static Tween Scale(SceneObject* t, float uniform, float d) { return Or(system(), [&](auto& s) { return s.Scale(t, uniform, d); }); }
  static Tween ScaleX(SceneObject* t, float to, float d) { return Or(system(), [&](auto& s) { return s.ScaleX(t, to, d); }); }
  static Tween ScaleY(SceneObject* t, float to, float d) { return Or(system(), [&](auto& s) { return s.ScaleY(t, to, d); }); }
  static Tween PunchPosition(SceneObject* t, Vector3 punch, float d, int vibrato = 10, float elasticity = 1.0f) {
    return Or(system(), [&](auto& s) { return s.PunchPosition(t, punch, d, vibrato, elasticity); });
  }
  static Tween FloatTo(std::function<float()> get, std::function<void(float)> set, float to, float d, const TweenOwner& o) {
    return Or(system(), [&](auto& s) { return s.FloatTo(std::move(get), std::move(set), to, d, o); });
  }
  static Tween Vector2To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float d, const TweenOwner& o) {
    return Or(system(), [&](auto& s) { return s.Vector2To(std::move(get), std::move(set), to, d, o); });
  }
  static Tween Vector3To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float d, const TweenOwner& o) {
    return Or(system(), [&](auto& s) { return s.Vector3To(std::move(get), std::move(set), to, d, o); });
  }
  static Tween ColorTo(std::function<Color()> get, std::function<void(Color)> set, Color to, float d, const TweenOwner& o) {
    return Or(system(), [&](auto& s) { return s.ColorTo(std::move(get), std::move(set), to, d, o); });
  }
  static Tween DelayedCall(float seconds, std::function<void()> fn, const TweenOwner& o) {
    return Or(system(), [&](auto& s) { return s.DelayedCall(seconds, std::move(fn), o); });
  }
  static int Kill(const void* target, bool complete = false) {
    TweenSystem* s = system();
    return s ? s->Kill(target, complete) : 0;
  }
  static bool IsTweening(const void* target) {
    TweenSystem* s = system();
    return s && s->IsTweening(target);
  }

 private:
  template <typename F> static Tween Or(TweenSystem* s, F&& make) {
    if (s) return make(*s);
    NoSystem();
    return {};
  }
  static void NoSystem();
};

}  // namespace engine
