/*
 * Implements the handle's chained settings, callbacks and controls by looking the tween up afresh
 * on every call. TweenAccess goes from the handle's serial to a system and from there to the
 * TweenData, and a null at either step turns the call into a no-op. Settings mostly store a field
 * or a flag that the system reads when it starts or steps the tween. Only From and Kill act on the
 * target at once, which is why they also need the system.
 */
#include "engine/tween/tween.h"

#include <cmath>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_data.h"
#include "engine/tween/tween_system.h"

namespace engine {

// A null component leaves `life` empty, and an empty weak pointer counts as expired, so such an
// owner is treated like one that is already gone.
TweenOwner::TweenOwner(const Component* component) : id(component) {
  if (component) life = component->lifeToken();
}

TweenOwner::TweenOwner(const SceneObject* object) : id(object) {
  if (object) life = object->lifeToken();
}

namespace {

// Guards the settings that are used up when the tween starts: a later change to them would have no
// effect or would contradict values already worked out from them.
bool BeforeStart(const TweenData& t, const char* what) {
  if (!(t.flags & kTweenStarted)) return true;
  Log::Warning(what, " ignored: the tween has already started");
  return false;
}

TweenExtras& ExtrasOf(TweenData& t) {
  if (!t.extras) t.extras = std::make_unique<TweenExtras>();
  return *t.extras;
}

}  // namespace

// The tween behind a handle, or null when it has ended or its system is gone.
struct TweenAccess {
  // `system` is filled in even when the tween is not found. A tween that is found may still have
  // lost its target or owner, because only the generation is compared here; callers that touch the
  // target must ask IsActive as well.
  static TweenData* Get(const Tween& h, TweenSystem** system = nullptr) {
    TweenSystem* s = FindTweenSystem(h.system_);
    if (system) *system = s;
    return s ? s->Find(h) : nullptr;
  }
  static void BeginBusy(TweenSystem& s) { s.BeginBusy(); }
  static void EndBusy(TweenSystem& s) { s.EndBusy(); }
};

Tween Tween::SetEase(Ease ease) const {
  if (TweenData* t = TweenAccess::Get(*this)) {
    // The unsigned cast lets one comparison reject any value outside the enum, which a cast from
    // content data could produce.
    if (static_cast<unsigned>(ease) < static_cast<unsigned>(kEaseCount)) {
      t->ease = ease;
    } else {
      Log::Warning("unknown ease ", static_cast<int>(ease), ": keeping ", EaseName(t->ease));
    }
  }
  return *this;
}

Tween Tween::SetDelay(float seconds) const {
  if (TweenData* t = TweenAccess::Get(*this); t && BeforeStart(*t, "SetDelay")) {
    if (std::isfinite(seconds) && seconds >= 0) {
      t->delay = seconds;
    } else {
      Log::Warning("tween delay ", seconds, ": using none");
      t->delay = 0;
    }
  }
  return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
  if (TweenData* t = TweenAccess::Get(*this)) {
    if (count < -1) Log::Warning("tween loops ", count, ": playing for ever");
    // Folds the count into the two forms the step expects, -1 or at least 1: -5 becomes -1, 0
    // becomes 1 and 3 stays 3.
    t->loops = count < 0 ? -1 : std::max(1, count);
    t->loopType = type;
  }
  return *this;
}

Tween Tween::SetSpeedBased(bool on) const {
  if (TweenData* t = TweenAccess::Get(*this); t && BeforeStart(*t, "SetSpeedBased")) {
    if (on && (t->kind == kTweenPunch || t->kind == kTweenCall)) {
      Log::Warning("a punch or a delayed call has no distance to read a speed from: kept on its duration");
    } else if (on) {
      t->flags |= kTweenSpeedBased;
    } else {
      t->flags &= ~kTweenSpeedBased;
    }
  }
  return *this;
}

Tween Tween::SetRelative(bool on) const {
  if (TweenData* t = TweenAccess::Get(*this); t && BeforeStart(*t, "SetRelative")) {
    if (on) {
      t->flags |= kTweenRelative;
    } else {
      t->flags &= ~kTweenRelative;
    }
  }
  return *this;
}

Tween Tween::SetUpdate(bool independentOfTimeScale) const {
  if (TweenData* t = TweenAccess::Get(*this)) {
    if (independentOfTimeScale) {
      t->flags |= kTweenIndependent;
    } else {
      t->flags &= ~kTweenIndependent;
    }
  }
  return *this;
}

Tween Tween::SetTimeScale(float scale) const {
  if (TweenData* t = TweenAccess::Get(*this)) {
    if (std::isfinite(scale) && scale >= 0) {
      t->timeScale = scale;
    } else {
      Log::Warning("tween time scale ", scale, ": using 0");
      t->timeScale = 0;
    }
  }
  return *this;
}

Tween Tween::SetOwner(const TweenOwner& owner) const {
  if (TweenData* t = TweenAccess::Get(*this)) {
    if (owner.life.expired()) {
      // Bound to nothing alive: the tween must not outlive the call that asked for it.
      Log::Warning("tween owner is missing or already gone: the tween stops");
    }
    t->ownerLife = owner.life;
    t->ownerId = owner.id;
    // The flag is what makes Alive look at `ownerLife`; without it an unset owner could not be
    // told from an expired one.
    t->flags |= kTweenHasOwner;
  }
  return *this;
}

namespace {

// Fills in the start value and applies it. For a target at (1, 2, 3), From(Vector2{5, 6}) stores
// (5, 6, 3), while From(5.0f) on a uniform scale stores 5 in each component.
void SetFrom(const Tween& h, const float* value, int given, bool uniform) {
  TweenSystem* s = nullptr;
  TweenData* t = TweenAccess::Get(h, &s);
  if (!t || !BeforeStart(*t, "From")) return;
  if (t->kind == kTweenCall || t->kind == kTweenPunch) {
    Log::Warning("From ignored: a punch or a delayed call has no start value to set");
    return;
  }
  // The lookup does not prove that the target still exists, and the read below dereferences it.
  if (!h.IsActive()) return;
  TweenAccess::BeginBusy(*s);  // the getter and setter are user code
  float v[4] = {};
  ReadTweenValue(*t, v);  // components the value does not give stay as they are
  for (int c = 0; c < 4; ++c)
    if (uniform || c < given) v[c] = uniform ? value[0] : value[c];
  std::copy(v, v + 4, t->from);
  // Tells Begin to keep this start value instead of reading the target again when the delay is
  // over.
  t->flags |= kTweenHasFrom;
  WriteTweenValue(*t, v);
  TweenAccess::EndBusy(*s);
}

}  // namespace

Tween Tween::From(float value) const {
  SetFrom(*this, &value, 1, true);
  return *this;
}
Tween Tween::From(Vector2 value) const {
  float v[2] = {value.x, value.y};
  SetFrom(*this, v, 2, false);
  return *this;
}
Tween Tween::From(Vector3 value) const {
  float v[3] = {value.x, value.y, value.z};
  SetFrom(*this, v, 3, false);
  return *this;
}
Tween Tween::From(Color value) const {
  float v[4] = {value.r, value.g, value.b, value.a};
  SetFrom(*this, v, 4, false);
  return *this;
}

Tween Tween::OnComplete(std::function<void()> fn) const {
  if (TweenData* t = TweenAccess::Get(*this)) ExtrasOf(*t).onComplete = std::move(fn);
  return *this;
}
Tween Tween::OnStepComplete(std::function<void()> fn) const {
  if (TweenData* t = TweenAccess::Get(*this)) ExtrasOf(*t).onStep = std::move(fn);
  return *this;
}
Tween Tween::OnUpdate(std::function<void()> fn) const {
  if (TweenData* t = TweenAccess::Get(*this)) ExtrasOf(*t).onUpdate = std::move(fn);
  return *this;
}

// Completing goes through Finish, which writes the end value and runs the callback. A plain kill
// only marks the tween, and its storage is reclaimed by a later sweep.
void Tween::Kill(bool complete) const {
  TweenSystem* s = nullptr;
  TweenData* t = TweenAccess::Get(*this, &s);
  if (!t) return;
  if (complete) {
    s->Finish(t->slot, true);
  } else {
    s->Retire(*t);
  }
}

void Tween::Pause() const {
  // A paused tween does not count down its delay either, since the step returns before adding any
  // time.
  if (TweenData* t = TweenAccess::Get(*this)) t->flags |= kTweenPaused;
}

void Tween::Play() const {
  if (TweenData* t = TweenAccess::Get(*this)) t->flags &= ~kTweenPaused;
}

bool Tween::IsActive() const {
  TweenSystem* s = nullptr;
  TweenData* t = TweenAccess::Get(*this, &s);
  return t && s->Alive(*t);
}

bool Tween::IsPlaying() const {
  TweenSystem* s = nullptr;
  TweenData* t = TweenAccess::Get(*this, &s);
  return t && s->Alive(*t) && !(t->flags & kTweenPaused);
}

float Tween::duration() const {
  TweenData* t = TweenAccess::Get(*this);
  // Until a speed-based tween starts, its `duration` field holds the speed, which must not be
  // reported as seconds.
  if (!t || ((t->flags & kTweenSpeedBased) && !(t->flags & kTweenStarted))) return 0;
  return t->duration;
}

int Tween::completedLoops() const {
  TweenData* t = TweenAccess::Get(*this);
  return t ? t->completed : 0;
}

}  // namespace engine
