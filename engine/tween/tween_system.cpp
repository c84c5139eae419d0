/*
 * Creates, stores, steps and retires the tweens that handles refer to. The factory methods go
 * through MakeTransform or MakeValue into Create, which assigns a slot and returns a handle.
 * Update passes each stored tween to Step, which waits out the delay, calls Begin to fix the start
 * and the change, writes a value and runs callbacks. Retire only marks a tween, and the outermost
 * EndBusy reclaims the storage. Code that runs getters, setters or callbacks must sit between
 * BeginBusy and EndBusy, which keeps references to tweens valid. A registry of live systems serves
 * handles and the facade.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_data.h"

namespace engine {

namespace {

// Float frame sums drift by far less than this; a loop that ends within it ends now.
constexpr float kEps = 1e-5f;
// Callbacks per loop end in one step; a tiny endless loop at a huge time scale still returns.
constexpr int64_t kMaxStepCallbacks = 1000;

// Live systems in the order they were made; handles find theirs by serial.
struct Registry {
  std::vector<std::pair<uint32_t, TweenSystem*>> live;
  // Starts at 1 because serial 0 marks an empty handle.
  uint32_t next = 1;
};
Registry& registry() {
  // Built on first use, so a system constructed during static initialization still finds it ready.
  static Registry r;
  return r;
}

// How many of the four floats in `from`, `to` and `change` a kind uses. The default covers whole
// positions, angles, scales, punches and Vector3 values; a new kind of another size needs its own
// case.
int Components(uint8_t kind) {
  switch (kind) {
    case kTweenPositionAxis:
    case kTweenLocalPositionAxis:
    case kTweenLocalScaleAxis:
    case kTweenFloat: return 1;
    case kTweenVector2: return 2;
    case kTweenColor: return 4;
    case kTweenCall: return 0;
    default: return 3;
  }
}

bool IsRotation(uint8_t kind) { return kind == kTweenEuler || kind == kTweenLocalEuler; }

void Put(float* out, Vector3 v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
Vector3 Get3(const float* v) { return {v[0], v[1], v[2]}; }
// Returns a reference so that the same helper serves both reading an axis and assigning it.
float& AxisOf(Vector3& v, uint8_t axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

void ReadTweenValue(const TweenData& t, float* out) {
  SceneObject* o = t.target;
  switch (t.kind) {
    case kTweenPosition: Put(out, o->position()); break;
    case kTweenLocalPosition:
    case kTweenPunch: Put(out, o->localPosition()); break;
    case kTweenPositionAxis: {
      Vector3 p = o->position();
      out[0] = AxisOf(p, t.axis);
      break;
    }
    case kTweenLocalPositionAxis: {
      Vector3 p = o->localPosition();
      out[0] = AxisOf(p, t.axis);
      break;
    }
    case kTweenEuler: Put(out, o->eulerAngles()); break;
    case kTweenLocalEuler: Put(out, o->localEulerAngles()); break;
    case kTweenLocalScale: Put(out, o->localScale()); break;
    case kTweenLocalScaleAxis: {
      Vector3 s = o->localScale();
      out[0] = AxisOf(s, t.axis);
      break;
    }
    case kTweenCall: break;
    // The value kinds land here. Without a getter `out` keeps what the caller put in it.
    default:
      if (t.extras && t.extras->get) t.extras->get(out);
      break;
  }
}

void WriteTweenValue(const TweenData& t, const float* v) {
  SceneObject* o = t.target;
  switch (t.kind) {
    case kTweenPosition: o->SetPosition(Get3(v)); break;
    case kTweenLocalPosition:
    case kTweenPunch: o->SetLocalPosition(Get3(v)); break;
    // Reads the position afresh on each write, so the other two axes keep whatever else moved
    // them, such as a second tween on another axis.
    case kTweenPositionAxis: {
      Vector3 p = o->position();
      AxisOf(p, t.axis) = v[0];
      o->SetPosition(p);
      break;
    }
    case kTweenLocalPositionAxis: {
      Vector3 p = o->localPosition();
      AxisOf(p, t.axis) = v[0];
      o->SetLocalPosition(p);
      break;
    }
    case kTweenEuler: o->SetEulerAngles(Get3(v)); break;
    case kTweenLocalEuler: o->SetLocalEulerAngles(Get3(v)); break;
    case kTweenLocalScale: o->SetLocalScale(Get3(v)); break;
    case kTweenLocalScaleAxis: {
      Vector3 s = o->localScale();
      AxisOf(s, t.axis) = v[0];
      o->SetLocalScale(s);
      break;
    }
    case kTweenCall: break;
    default:
      if (t.extras && t.extras->set) t.extras->set(v);
      break;
  }
}

namespace {

// The punch offset at progress p, in units of the punch vector: out to 1, back past
// the start by `elasticity` of a shrinking reach, and so on, the last segment home
// to 0. Later segments take longer (segment i lasts i + 1 parts), each eased alone.
float PunchFactor(const TweenData& t, float p) {
  const int n = t.segments;
  // Sum of 1 to n. With n = 3 there are 6 parts, and the segments span 0 to 1, 1 to 3 and 3 to 6.
  // Their ends are 1, -2/3 of the elasticity, and 0, so p = 0.5 gives x = 3, the far point of the
  // swing back.
  const float parts = 0.5f * static_cast<float>(n) * static_cast<float>(n + 1);
  const float x = p * parts;
  auto waypoint = [&](int i) {
    if (i >= n - 1) return 0.0f;
    if (i == 0) return 1.0f;
    float reach = 1.0f - static_cast<float>(i) / static_cast<float>(n);
    return (i % 2 != 0) ? -reach * t.elasticity : reach;
  };
  float start = 0;
  for (int i = 0; i < n; ++i) {
    float len = static_cast<float>(i + 1);
    // The last segment also takes x equal to `parts`, which no strict comparison would catch, so p
    // = 1 ends on 0.
    if (x < start + len || i == n - 1) {
      float q = Clamp01((x - start) / len);
      float prev = i == 0 ? 0.0f : waypoint(i - 1);
      return prev + (waypoint(i) - prev) * Evaluate(t.ease, q);
    }
    start += len;
  }
  return 0;
}

// The value inside the current loop.
void ValueNow(const TweenData& t, float* out) {
  const int n = Components(t.kind);
  // A tween without length counts as being at its end, which also avoids a division by zero.
  const float p = t.duration > 0 ? Clamp01(t.elapsed / t.duration) : 1.0f;
  float k;
  if (t.kind == kTweenPunch) {
    k = PunchFactor(t, p);
  } else {
    switch (t.loopType) {
      // Loops are counted from 0, so an odd count means a backward pass. It retraces the same
      // curve in reverse instead of easing afresh from the end.
      case LoopType::Yoyo: k = Evaluate(t.ease, (t.completed & 1) ? 1.0f - p : p); break;
      // Each finished loop adds one whole change: from 0 with change 2, three loops done and an
      // eased progress of 0.5, the value is 2 * 3.5 = 7.
      case LoopType::Incremental: k = static_cast<float>(t.completed) + Evaluate(t.ease, p); break;
      default: k = Evaluate(t.ease, p); break;
    }
  }
  for (int c = 0; c < n; ++c) out[c] = t.from[c] + t.change[c] * k;
}

// The value the tween ends on: its last loop's end (an endless one: the current loop's).
void FinalValue(const TweenData& t, float* out) {
  const int n = Components(t.kind);
  const int64_t plays = t.loops < 0 ? int64_t{t.completed} + 1 : std::max(1, t.loops);
  const float* src = t.to;
  // A punch comes home to its start, and so does a yoyo with an even number of plays: two loops go
  // out and back.
  if (t.kind == kTweenPunch || (t.loopType == LoopType::Yoyo && plays % 2 == 0)) src = t.from;
  if (t.kind != kTweenPunch && t.loopType == LoopType::Incremental && plays > 1) {
    // Three incremental plays from 1 with change 2 end at 1 + 2 * 3 = 7.
    for (int c = 0; c < n; ++c) out[c] = t.from[c] + t.change[c] * static_cast<float>(plays);
    return;
  }
  // Copies the stored end instead of computing it, so a finished tween lands on the exact numbers
  // asked for. A short-way rotation from 350 to 10 thus ends on 10, not 370.
  std::copy(src, src + n, out);
}

// Start values, the end, the way there and, for a speed, the duration.
void Begin(TweenData& t) {
  // Runs once per tween, from Step when the delay is over or from Finish when the tween is
  // completed early.
  t.flags |= kTweenStarted;
  if (t.kind == kTweenCall) return;
  const int n = Components(t.kind);
  // Read at the start and not at creation, so a delayed tween departs from where its target is by
  // then.
  if (!(t.flags & kTweenHasFrom)) ReadTweenValue(t, t.from);
  if (t.kind == kTweenPunch) {
    std::copy(t.from, t.from + n, t.to);
    return;  // `change` holds the punch since it was made
  }
  const bool rotation = IsRotation(t.kind);
  const bool add = (t.flags & kTweenRelative) || (rotation && t.rotateMode == RotateMode::Add);
  for (int c = 0; c < n; ++c) {
    // Turns an offset into an absolute end: from 2 with an offset of 3, `to` becomes 5 and the
    // change 3. Doing this twice would add the start twice, hence the started flag.
    if (add) t.to[c] += t.from[c];
    t.change[c] = (rotation && !add && t.rotateMode == RotateMode::Shortest) ? DeltaAngle(t.from[c], t.to[c])
                                                                             : t.to[c] - t.from[c];
  }
  if (t.flags & kTweenSpeedBased) {
    float sq = 0;
    for (int c = 0; c < n; ++c) sq += t.change[c] * t.change[c];
    const float speed = t.duration;
    if (speed > 0) {
      // Distance over speed: a change of (3, 4, 0) at speed 10 takes 5 / 10 = 0.5 seconds. With no
      // distance the duration is 0 and the tween ends in the same step.
      t.duration = std::sqrt(sq) / speed;
    } else {
      if (sq > 0) Log::Warning("speed-based tween with speed ", speed, ": it jumps to its end");
      t.duration = 0;
    }
  }
}

float CheckedDuration(float d, const char* what) {
  // NaN and infinity fail this test along with negative numbers, so later code can rely on a
  // finite duration of at least 0.
  if (std::isfinite(d) && d >= 0) return d;
  Log::Warning(what, " tween with duration ", d, ": it finishes at once");
  return 0;
}

}  // namespace

TweenSystem* FindTweenSystem(uint32_t serial) {
  if (serial == 0) return nullptr;
  for (auto& [s, p] : registry().live)
    if (s == serial) return p;
  return nullptr;
}

// --- life ---

TweenSystem::TweenSystem() : store_(std::make_unique<TweenStore>()), serial_(registry().next++) {
  // Goes at the back, which makes the newest system the one the facade uses.
  registry().live.emplace_back(serial_, this);
}

TweenSystem::~TweenSystem() {
  auto& live = registry().live;
  // From here on, lookups by this serial give null, so handles that outlive the system become
  // inactive.
  live.erase(std::remove_if(live.begin(), live.end(), [&](auto& e) { return e.second == this; }), live.end());
}

bool TweenSystem::Alive(const TweenData& t) const {
  if (t.flags & kTweenDead) return false;
  // The life token is tested before isDestroyed, because the target pointer may only be
  // dereferenced while the token holds.
  if (t.target && (t.targetLife.expired() || t.target->isDestroyed())) return false;
  if ((t.flags & kTweenHasOwner) && t.ownerLife.expired()) return false;
  return true;
}

// Raising the generation cuts off every existing handle at once. The data stays where it is, so a
// step or callback still running on it keeps a valid reference, and the slot is not reused until
// the sweep. Retiring twice is harmless thanks to the first check, which also keeps `dead_` exact.
void TweenSystem::Retire(TweenData& t) {
  if (t.flags & kTweenDead) return;
  t.flags |= kTweenDead;
  store_->slots[t.slot].generation += 1;
  ++dead_;
}

TweenData* TweenSystem::Find(const Tween& h) {
  if (h.system_ != serial_ || h.slot_ >= store_->slots.size()) return nullptr;
  const TweenStore::Slot& s = store_->slots[h.slot_];
  // A slot is reused after its tween ends, so the index alone proves nothing; the generation must
  // match too.
  return s.generation == h.generation_ ? &At(h.slot_) : nullptr;
}

const TweenData* TweenSystem::Find(const Tween& h) const { return const_cast<TweenSystem*>(this)->Find(h); }

// Does no generation check: the slot must belong to a tween that has not been swept yet. Slots
// collected inside a busy section meet that.
TweenData& TweenSystem::At(uint32_t slot) {
  const TweenStore::Slot& s = store_->slots[slot];
  return s.pending ? store_->pending[s.index] : store_->tweens[s.index];
}

void TweenSystem::EndBusy() {
  // Busy sections nest, and only the outermost may move tweens, since outer ones still hold
  // references.
  if (--busy_ > 0) return;
  if (dead_ > 0) {
    // Compacts in place and keeps the order. Of A, dead B and C, C moves to index 1, its slot is
    // pointed there, and B's slot goes to the free list with its generation already raised.
    size_t w = 0;
    for (size_t r = 0; r < store_->tweens.size(); ++r) {
      if (store_->tweens[r].flags & kTweenDead) {
        store_->freeSlots.push_back(store_->tweens[r].slot);
        continue;
      }
      if (w != r) store_->tweens[w] = std::move(store_->tweens[r]);
      store_->slots[store_->tweens[w].slot].index = static_cast<uint32_t>(w);
      ++w;
    }
    store_->tweens.resize(w);
    dead_ = 0;
  }
  // Joined after the sweep, so the indices given here are final.
  for (TweenData& t : store_->pending) {
    // The generation is kept because handles to this tween were already given out with it.
    store_->slots[t.slot] = {store_->slots[t.slot].generation, static_cast<uint32_t>(store_->tweens.size()), false};
    if (t.flags & kTweenDead) ++dead_;  // swept next time
    store_->tweens.push_back(std::move(t));
  }
  store_->pending.clear();
}

// --- making tweens ---

Tween TweenSystem::Create(TweenData&& data) {
  // Sweep here too, so a system that is seldom stepped does not pile up killed tweens.
  if (busy_ == 0 && dead_ > 64 && dead_ * 2 > store_->tweens.size()) {
    BeginBusy();
    EndBusy();
  }
  uint32_t slot;
  if (!store_->freeSlots.empty()) {
    slot = store_->freeSlots.back();
    store_->freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(store_->slots.size());
    store_->slots.push_back({});
  }
  data.slot = slot;
  // Adding to `tweens` inside a busy section could reallocate the vector under a running step, so
  // the new tween waits in `pending`.
  const bool pending = busy_ > 0;
  store_->slots[slot].index = static_cast<uint32_t>(pending ? store_->pending.size() : store_->tweens.size());
  store_->slots[slot].pending = pending;
  if (pending) {
    store_->pending.push_back(std::move(data));
  } else {
    store_->tweens.push_back(std::move(data));
  }
  return Tween(serial_, slot, store_->slots[slot].generation);
}

Tween TweenSystem::MakeTransform(uint8_t kind, uint8_t axis, SceneObject* target, const float* to, float duration,
                                 const char* what) {
  if (!target) {
    Log::Warning(what, " tween of no object: not started");
    return {};
  }
  if (target->isDestroyed()) return {};  // going at the end of this frame; nothing to animate
  TweenData t;
  t.kind = kind;
  t.axis = axis;
  t.target = target;
  t.targetId = target;
  // The token lets Alive notice that the object is gone without touching the raw pointer.
  t.targetLife = target->lifeToken();
  t.duration = CheckedDuration(duration, what);
  std::copy(to, to + Components(kind), t.to);
  return Create(std::move(t));
}

Tween TweenSystem::MakeValue(uint8_t kind, std::unique_ptr<TweenExtras> extras, const float* to, float duration,
                             const TweenOwner& owner) {
  const char* what = kind == kTweenCall ? "delayed call" : "value";
  // A value tween has no scene object to watch, so the owner is the only life that can end it;
  // without one it is refused.
  if (owner.life.expired()) {
    Log::Warning(what, " tween without a living owner: not started");
    return {};
  }
  if (kind != kTweenCall && (!extras->get || !extras->set)) {
    Log::Warning("value tween without a getter or a setter: not started");
    return {};
  }
  TweenData t;
  t.kind = kind;
  // There is no target object, so the owner's id stands in for it, and Kill or IsTweening with
  // that id finds the tween.
  t.targetId = owner.id;
  t.ownerId = owner.id;
  t.ownerLife = owner.life;
  t.flags |= kTweenHasOwner;
  t.extras = std::move(extras);
  t.duration = CheckedDuration(duration, what);
  // A delayed call passes a null `to`, which works because its component count is 0 and nothing is
  // copied.
  std::copy(to, to + Components(kind), t.to);
  return Create(std::move(t));
}

Tween TweenSystem::Move(SceneObject* target, Vector3 to, float duration) {
  float v[3] = {to.x, to.y, to.z};
  return MakeTransform(kTweenPosition, 0, target, v, duration, "move");
}
Tween TweenSystem::LocalMove(SceneObject* target, Vector3 to, float duration) {
  float v[3] = {to.x, to.y, to.z};
  return MakeTransform(kTweenLocalPosition, 0, target, v, duration, "local move");
}
Tween TweenSystem::MoveX(SceneObject* target, float to, float duration) {
  return MakeTransform(kTweenPositionAxis, 0, target, &to, duration, "move x");
}
Tween TweenSystem::MoveY(SceneObject* target, float to, float duration) {
  return MakeTransform(kTweenPositionAxis, 1, target, &to, duration, "move y");
}
Tween TweenSystem::MoveZ(SceneObject* target, float to, float duration) {
  return MakeTransform(kTweenPositionAxis, 2, target, &to, duration, "move z");
}
Tween TweenSystem::LocalMoveX(SceneObject* target, float to, float duration) {
  return MakeTransform(kTweenLocalPositionAxis, 0, target, &to, duration, "local move x");
}
Tween TweenSystem::LocalMoveY(SceneObject* target, float to, float duration) {
  return MakeTransform(kTweenLocalPositionAxis, 1, target, &to, duration, "local move y");
}
Tween TweenSystem::LocalMoveZ(SceneObject* target, float to, float duration) {
  return MakeTransform(kTweenLocalPositionAxis, 2, target, &to, duration, "local move z");
}
Tween TweenSystem::Rotate(SceneObject* target, Vector3 euler, float duration, RotateMode mode) {
  float v[3] = {euler.x, euler.y, euler.z};
  Tween h = MakeTransform(kTweenEuler, 0, target, v, duration, "rotate");
  // Setting the mode after creation is early enough, as Begin is the first to read it. A refused
  // tween gave an empty handle, which Find turns into null.
  if (TweenData* t = Find(h)) t->rotateMode = mode;
  return h;
}
Tween TweenSystem::LocalRotate(SceneObject* target, Vector3 euler, float duration, RotateMode mode) {
  float v[3] = {euler.x, euler.y, euler.z};
  Tween h = MakeTransform(kTweenLocalEuler, 0, target, v, duration, "local rotate");
  if (TweenData* t = Find(h)) t->rotateMode = mode;
  return h;
}
Tween TweenSystem::Scale(SceneObject* target, Vector3 to, float duration) {
  float v[3] = {to.x, to.y, to.z};
  return MakeTransform(kTweenLocalScale, 0, target, v, duration, "scale");
}
Tween TweenSystem::ScaleX(SceneObject* target, float to, float duration) {
  return MakeTransform(kTweenLocalScaleAxis, 0, target, &to, duration, "scale x");
}
Tween TweenSystem::ScaleY(SceneObject* target, float to, float duration) {
  return MakeTransform(kTweenLocalScaleAxis, 1, target, &to, duration, "scale y");
}

// The end starts as zero and Begin replaces it with the start position, while the punch vector
// goes straight into `change`. Vibrato counts segments per second: 10 over 0.5 seconds gives 5. At
// least 2 are needed, one out and one home.
Tween TweenSystem::PunchPosition(SceneObject* target, Vector3 punch, float duration, int vibrato, float elasticity) {
  float zero[3] = {};
  Tween h = MakeTransform(kTweenPunch, 0, target, zero, duration, "punch");
  TweenData* t = Find(h);
  if (!t) return h;
  if (vibrato < 1) {
    Log::Warning("punch with vibrato ", vibrato, ": using 1");
    vibrato = 1;
  }
  // Written as a negation so that NaN is caught too; NaN and infinity become 1, other values are
  // clamped.
  if (!(elasticity >= 0 && elasticity <= 1)) {
    Log::Warning("punch with elasticity ", elasticity, ": kept in [0, 1]");
    elasticity = std::isfinite(elasticity) ? Clamp01(elasticity) : 1.0f;
  }
  Put(t->change, punch);
  t->elasticity = elasticity;
  // The small bias keeps 10 x 0.3 from rounding down to 2 segments.
  t->segments = std::max(2, static_cast<int>(static_cast<float>(vibrato) * t->duration + 1e-4f));
  return h;
}

Tween TweenSystem::FloatTo(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                           const TweenOwner& owner) {
  auto ex = std::make_unique<TweenExtras>();
  // Wrapped only when a getter was given. A lambda around an empty function would itself look set
  // and slip past the check in MakeValue.
  if (get) ex->get = [g = std::move(get)](float* o) { o[0] = g(); };
  if (set) ex->set = [s = std::move(set)](const float* v) { s(v[0]); };
  return MakeValue(kTweenFloat, std::move(ex), &to, duration, owner);
}

Tween TweenSystem::Vector2To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float duration,
                             const TweenOwner& owner) {
  auto ex = std::make_unique<TweenExtras>();
  if (get) ex->get = [g = std::move(get)](float* o) {
    Vector2 v = g();
    o[0] = v.x;
    o[1] = v.y;
  };
  if (set) ex->set = [s = std::move(set)](const float* v) { s({v[0], v[1]}); };
  float v[2] = {to.x, to.y};
  return MakeValue(kTweenVector2, std::move(ex), v, duration, owner);
}

Tween TweenSystem::Vector3To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration,
                             const TweenOwner& owner) {
  auto ex = std::make_unique<TweenExtras>();
  if (get) ex->get = [g = std::move(get)](float* o) { Put(o, g()); };
  if (set) ex->set = [s = std::move(set)](const float* v) { s(Get3(v)); };
  float v[3] = {to.x, to.y, to.z};
  return MakeValue(kTweenVector3, std::move(ex), v, duration, owner);
}

Tween TweenSystem::ColorTo(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration,
                           const TweenOwner& owner) {
  auto ex = std::make_unique<TweenExtras>();
  if (get) ex->get = [g = std::move(get)](float* o) {
    Color c = g();
    o[0] = c.r;
    o[1] = c.g;
    o[2] = c.b;
    o[3] = c.a;
  };
  if (set) ex->set = [s = std::move(set)](const float* v) { s({v[0], v[1], v[2], v[3]}); };
  float v[4] = {to.r, to.g, to.b, to.a};
  return MakeValue(kTweenColor, std::move(ex), v, duration, owner);
}

Tween TweenSystem::DelayedCall(float seconds, std::function<void()> fn, const TweenOwner& owner) {
  auto ex = std::make_unique<TweenExtras>();
  // The wait is the tween's duration and the function its completion callback, so a call of zero
  // seconds still waits for an Update.
  ex->onComplete = std::move(fn);
  return MakeValue(kTweenCall, std::move(ex), nullptr, seconds, owner);
}

// --- killing ---

void TweenSystem::Finish(uint32_t slot, bool callComplete) {
  // Keeps `t` in place while the setter and the callback run, as either may create or kill tweens.
  BeginBusy();
  TweenData& t = At(slot);
  if (Alive(t)) {
    // A tween still in its delay has no absolute end yet, so it must begin before the final value
    // can be worked out.
    if (!(t.flags & kTweenStarted)) Begin(t);
    float v[4];
    FinalValue(t, v);
    WriteTweenValue(t, v);
    std::function<void()> fn;
    if (callComplete && Alive(t) && t.extras) fn = t.extras->onComplete;  // the setter may have ended an owner
    // Retired before the callback runs, so a Kill or Complete on the same handle from inside it
    // does nothing and cannot recurse. The step and update callbacks are not called on this path.
    Retire(t);
    if (fn) fn();
  } else {
    Retire(t);
  }
  EndBusy();
}

int TweenSystem::Kill(const void* target, bool complete) {
  if (!target) return 0;
  // Also holds back the sweep in each nested Finish, so the collected slots keep naming the same
  // tweens until the loop is done.
  BeginBusy();
  // Gathered first: tweens made by completion callbacks are not hit.
  std::vector<uint32_t> hit;
  store_->ForEach([&](TweenData& t) {
    if (Alive(t) && (t.targetId == target || t.ownerId == target)) hit.push_back(t.slot);
  });
  for (uint32_t slot : hit) {
    if (complete) {
      Finish(slot, true);
    } else {
      Retire(At(slot));
    }
  }
  EndBusy();
  // Counts the matches found at the start, including any that an earlier completion callback ended
  // first.
  return static_cast<int>(hit.size());
}

void TweenSystem::KillAll(bool complete) {
  BeginBusy();
  std::vector<uint32_t> hit;
  store_->ForEach([&](TweenData& t) {
    // Tests only the dead flag, so tweens whose target or owner is gone are retired too; Finish
    // drops those without a callback.
    if (!(t.flags & kTweenDead)) hit.push_back(t.slot);
  });
  for (uint32_t slot : hit) {
    if (complete) {
      Finish(slot, true);
    } else {
      Retire(At(slot));
    }
  }
  EndBusy();
}

bool TweenSystem::IsTweening(const void* target) const {
  if (!target) return false;
  auto hits = [&](const TweenData& t) { return (t.targetId == target || t.ownerId == target) && Alive(t); };
  // Pending tweens are searched as well, so one made moments ago in a callback is already
  // reported.
  return std::any_of(store_->tweens.begin(), store_->tweens.end(), hits) || std::any_of(store_->pending.begin(), store_->pending.end(), hits);
}

int TweenSystem::activeCount() const {
  // Paused tweens and those waiting out a delay count as active.
  auto alive = [&](const TweenData& t) { return Alive(t); };
  return static_cast<int>(std::count_if(store_->tweens.begin(), store_->tweens.end(), alive) +
                          std::count_if(store_->pending.begin(), store_->pending.end(), alive));
}

// --- stepping ---

void TweenSystem::Update(float deltaTime, float unscaledDeltaTime) {
  // A nested step would advance tweens twice in one frame. The busy count cannot serve as this
  // test, because it is also raised by Kill and From, outside any step.
  if (stepping_) {
    Log::Warning("tween step asked for from inside a tween callback: ignored");
    return;
  }
  // The negated form turns NaN into 0 as well as negative times.
  if (!(deltaTime >= 0)) deltaTime = 0;
  if (!(unscaledDeltaTime >= 0)) unscaledDeltaTime = 0;
  BeginBusy();
  stepping_ = true;
  for (TweenData& t : store_->tweens) Step(t, deltaTime, unscaledDeltaTime);  // new ones wait in pending
  stepping_ = false;
  EndBusy();
}

// `t` stays put for the whole step: tweens made meanwhile wait in the pending list.
void TweenSystem::Step(TweenData& t, float deltaTime, float unscaledDeltaTime) {
  if (t.flags & kTweenDead) return;
  // The target or an owner went away since the last step: the tween ends here without any
  // callback.
  if (!Alive(t)) {
    Retire(t);
    return;
  }
  if (t.flags & kTweenPaused) return;

  float dt = ((t.flags & kTweenIndependent) ? unscaledDeltaTime : deltaTime) * t.timeScale;
  if (!(t.flags & kTweenStarted)) {
    t.waited += dt;
    if (t.waited + kEps < t.delay) return;
    // Time beyond the delay goes into the first loop. With a delay of 0.1 and 0.12 waited, the
    // tween starts 0.02 seconds in, so its end does not slip by part of a frame.
    dt = std::max(0.0f, t.waited - t.delay);
    Begin(t);
  }

  int64_t loopsDone = 0;
  bool finished = false;
  // Without a length there are no loops to count, so the tween finishes in this step even if it is
  // endless, and reports one loop.
  if (t.duration <= 0) {
    loopsDone = 1;
    finished = true;
  } else {
    t.elapsed += dt;
    const bool finite = t.loops >= 0;
    // The second test covers SetLoops lowering the count on a running tween to what is already
    // done: it then finishes without waiting for the loop to end.
    if (t.elapsed + kEps >= t.duration || (finite && t.completed >= t.loops)) {
      // One long frame can finish several loops. With a duration of 0.5 and 1.2 elapsed, two loops
      // are done and 0.2 carries over.
      const double whole = std::floor((static_cast<double>(t.elapsed) + kEps) / t.duration);
      const int64_t left = finite ? std::max<int64_t>(0, int64_t{t.loops} - t.completed) : std::numeric_limits<int32_t>::max();
      // Limited to the loops that remain, so 4 loops' worth of time with 1 left counts as 1. The
      // cap at 2e9 comes before the cast to keep the number within integer range.
      loopsDone = std::min<int64_t>(static_cast<int64_t>(std::min(whole, 2e9)), left);
      t.completed = static_cast<int32_t>(std::min<int64_t>(int64_t{t.completed} + loopsDone, std::numeric_limits<int32_t>::max() - 1));
      // A loop may be counted up to kEps early, which would leave a tiny negative remainder; it is
      // raised to 0.
      t.elapsed = std::max(0.0f, static_cast<float>(t.elapsed - static_cast<double>(loopsDone) * t.duration));
      finished = finite && t.completed >= t.loops;
    }
  }

  float v[4];
  if (finished) {
    // The last write uses the exact end and not the curve at the leftover time, which belongs to
    // no loop.
    FinalValue(t, v);
  } else {
    ValueNow(t, v);
  }
  WriteTweenValue(t, v);

  if (!t.extras) {
    if (finished) Retire(t);
    return;
  }
  // Each callback may kill this tween or end an owner: look again after every one.
  // Callbacks run from copies, as one may replace itself.
  if (t.extras->onUpdate && Alive(t)) {
    auto fn = t.extras->onUpdate;
    fn();
  }
  // Runs once per loop finished in this step: a 0.01 second loop in a 0.05 second frame calls it
  // five times. The callback and the tween's life are tested again on each pass, since the
  // callback can change both.
  for (int64_t k = 0; k < std::min(loopsDone, kMaxStepCallbacks) && t.extras->onStep && Alive(t); ++k) {
    auto fn = t.extras->onStep;
    fn();
  }
  if (!Alive(t)) {
    Retire(t);
    return;
  }
  if (!finished) return;
  // Copied and retired first, so the callback sees its tween as inactive and can start a
  // replacement for it.
  std::function<void()> done = t.extras->onComplete;
  Retire(t);
  if (done) done();
}

// --- the facade ---

bool Tweens::HasSystem() { return !registry().live.empty(); }

// The most recently made system serves the facade; when it is destroyed, the one made before it
// takes over again.
TweenSystem* Tweens::system() { return registry().live.empty() ? nullptr : registry().live.back().second; }

void Tweens::NoSystem() { Log::Error("tween asked for with no tween system: nothing will move"); }

}  // namespace engine
