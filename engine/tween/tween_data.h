#pragma once
// The state of one tween, shared by the handle and the system; not for game code.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine {
class TweenSystem;
}

namespace engine {

// What a tween writes. Kept as a plain number so one switch drives every kind.
enum TweenKind : uint8_t {
  kTweenPosition,
  kTweenLocalPosition,
  kTweenPositionAxis,
  kTweenLocalPositionAxis,
  kTweenEuler,
  kTweenLocalEuler,
  kTweenLocalScale,
  kTweenLocalScaleAxis,
  kTweenPunch,  // of the local position
  kTweenFloat,
  kTweenVector2,
  kTweenVector3,
  kTweenColor,
  kTweenCall,
};

enum TweenFlag : uint16_t {
  kTweenStarted = 1 << 0,
  kTweenPaused = 1 << 1,
  kTweenSpeedBased = 1 << 2,
  kTweenRelative = 1 << 3,
  kTweenIndependent = 1 << 4,
  kTweenHasFrom = 1 << 5,
  kTweenHasOwner = 1 << 6,
  kTweenDead = 1 << 7,
};

// Rarely used parts, allocated only when a tween needs them.
struct TweenExtras {
  std::function<void()> onComplete, onStep, onUpdate;
  std::function<void(float*)> get;        // value tweens: reads the components
  std::function<void(const float*)> set;  // value tweens: writes them
};

struct TweenData {
  SceneObject* target = nullptr;  // transform tweens; only touched while targetLife holds
  const void* targetId = nullptr;
  const void* ownerId = nullptr;
  std::weak_ptr<const void> targetLife;
  std::weak_ptr<const void> ownerLife;
  std::unique_ptr<TweenExtras> extras;
  float from[4] = {};
  float to[4] = {};      // the end; absolute once started
  float change[4] = {};  // the way from `from` to `to` (the short way for rotations)
  float duration = 0;    // seconds per loop; the speed until a speed-based tween starts
  float delay = 0;
  float waited = 0;   // of the delay
  float elapsed = 0;  // in the current loop
  float timeScale = 1;
  float elasticity = 1;    // punch
  int32_t segments = 2;    // punch
  int32_t loops = 1;       // -1: endless
  int32_t completed = 0;   // loops done
  uint32_t slot = 0;
  uint16_t flags = 0;
  uint8_t kind = kTweenCall;
  uint8_t axis = 0;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  RotateMode rotateMode = RotateMode::Shortest;
};

// Every tween of a system. In the order they were made. While user code may run
// (callbacks, getters, setters), `tweens` keeps its shape and new tweens wait in
// `pending`, whose elements never move: no tween moves under a running step.
struct TweenStore {
  struct Slot {
    uint32_t generation = 1;
    uint32_t index = 0;  // into tweens, or pending while `pending`
    bool pending = false;
  };
  std::vector<TweenData> tweens;
  std::deque<TweenData> pending;
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;

  template <typename F> void ForEach(F&& f) {
    for (TweenData& t : tweens) f(t);
    for (TweenData& t : pending) f(t);
  }
};

// Reads and writes the value a tween drives; the target must be alive.
void ReadTweenValue(const TweenData& t, float* out);
void WriteTweenValue(const TweenData& t, const float* v);

// The live system with this serial, or null.
TweenSystem* FindTweenSystem(uint32_t serial);

}  // namespace engine
