#include "engine/animation/animator.h"

#include <cmath>
#include <limits>
#include <span>

#include "engine/animation/animation_event_receiver.h"
#include "engine/animation/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_image.h"

namespace engine {

namespace {

// Passes of a looping clip whose events one step may fire; a huge step over a tiny clip
// would otherwise fire thousands.
constexpr long kMaxEventPasses = 16;

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Logs `line` the first time `key` comes up for controller `c`.
void WarnOnce(const AnimatorController& c, const std::string& key, const std::string& line) {
  if (c.FirstWarning(key)) Log::Warning(line);
}

std::string ObjectLabel(const SceneObject* o) { return o ? Quoted(o->Path()) : std::string("nothing"); }

Vector3 Merged(Vector3 into, Vector3 v, uint8_t axes) {
  if (axes & kAxisX) into.x = v.x;
  if (axes & kAxisY) into.y = v.y;
  if (axes & kAxisZ) into.z = v.z;
  return into;
}

Vector3 ReadProperty(const SceneObject& o, AnimatedProperty p) {
  switch (p) {
    case AnimatedProperty::LocalPosition: return o.localPosition();
    case AnimatedProperty::LocalEulerAngles: return o.localEulerAngles();
    case AnimatedProperty::LocalScale: return o.localScale();
  }
  return {};
}

// The object's setters leave it alone (unmarked) when the merged value is what it holds.
// Inlined into the pose loop, where the call cost about as much as the write.
[[gnu::always_inline]] inline void WriteProperty(SceneObject& o, AnimatedProperty p, Vector3 v, uint8_t axes) {
  switch (p) {
    case AnimatedProperty::LocalPosition: o.SetLocalPosition(Merged(o.localPosition(), v, axes)); break;
    case AnimatedProperty::LocalEulerAngles: o.SetLocalEulerAngles(Merged(o.localEulerAngles(), v, axes)); break;
    case AnimatedProperty::LocalScale: o.SetLocalScale(Merged(o.localScale(), v, axes)); break;
  }
}

// Seconds kept clear of the end of a quiet stretch: float clip times of clips seconds
// long are off by well under a microsecond.
constexpr double kQuietMargin = 1e-4;

// fmod(x, period) for x >= 0, to the bit, at a fraction of its cost. The remainder is x
// less a whole number n of periods and is representable, so fma, rounding x - n * period
// once, gives it exactly; x / period rounded may make n one too many, never too few.
double Wrap(double x, double period) {
  if (x < period) return x;
  const double n = std::trunc(x / period);
  if (!(n < 0x1p52)) return std::fmod(x, period);  // past that n itself is not exact
  const double r = std::fma(-n, period, x);
  return r < 0 ? std::fma(-(n - 1), period, x) : r;
}

// The clip's own time at state time `t`: wrapped when it loops, held at the end when not.
float LocalTime(const AnimationClip& clip, double t) {
  if (clip.length <= 0) return 0;
  if (clip.loop && clip.loopStart > 0 && t >= clip.length) {
    const double from = clip.loopStart, period = clip.length - from;
    return static_cast<float>(from + Wrap(t - from, period));
  }
  if (clip.loop) return static_cast<float>(Wrap(t, static_cast<double>(clip.length)));
  return static_cast<float>(std::min(t, static_cast<double>(clip.length)));
}

}  // namespace

// What an animator holds while it runs: the controller's paths bound to objects, the
// parameter values and the place in the state machine.
struct Animator::Playback {
  struct Target {
    SceneObject* object = nullptr;
    std::weak_ptr<const void> life;  // a bound child may be destroyed later: it is then skipped
    SceneObject* get() const { return life.expired() ? nullptr : object; }
  };
  // One animated property of one object, and its value when the animator bound.
  struct TransformSlot {
    int target;
    AnimatedProperty property;
    uint8_t axes;
    Vector3 rest;
  };
  struct SpriteSlot {
    Sprite* field;  // SpriteRenderer::sprite or UIImage::sprite
    std::weak_ptr<const void> life;  // of that component
    Sprite rest;
  };
  struct ActiveSlot {
    int target;
    bool rest;
  };
  // A transform curve of a clip and where its keys were last searched.
  struct Channel {
    const TransformCurve* curve;  // in `bound`
    int cursor = 0;
  };
  // A sprite or active curve: its slot, the key in force last written (-1 after entry)
  // and where its keys were last searched.
  struct StepChannel {
    int slot;
    int last = -1;
    int cursor = 0;
  };
  // The objects a clip's curves move, each with the end of its run in `channels`: one
  // look at whether the object lives serves all of its curves.
  struct Run {
    int target;
    uint32_t end;
  };
  struct BoundClip {
    std::vector<int> curves;        // transform slot of each curve
    std::vector<Channel> channels;  // the curves, those of one object side by side
    std::vector<Run> runs;
    std::vector<StepChannel> sprites, active;
    // Slots the controller animates and this clip does not: they go back to rest on entry.
    std::vector<int> restTransforms, restSprites, restActive;
  };

  AnimatorControllerPtr bound;  // the controller these bindings are for
  bool attempted = false;
  bool ok = false;
  std::vector<Target> targets;
  std::vector<TransformSlot> transforms;
  std::vector<SpriteSlot> sprites;
  std::vector<ActiveSlot> actives;
  std::vector<BoundClip> clips;

  std::vector<uint8_t> values;  // by parameter index
  uint32_t valuesVersion = 0;   // moves with every write to them
  // No transition of this state was ready at these values and none waits on a clip's
  // end: the same question gets the same answer until one of them changes.
  int unreadyState = -1;
  uint32_t unreadyVersion = 0;
  bool Unready() const { return unreadyState == state && unreadyVersion == valuesVersion; }
  int state = -1;
  double time = 0;
  bool entered = false;
  uint32_t entries = 0;  // moves with every Enter
  // No sprite or active key of the state's clip comes between these clip times (the end
  // left out): a step in there has none of them to write. Empty after an entry.
  float quietFrom = 0, quietUntil = 0;
  // A state time before which the clip time is sure to stay in there (no wrap, a margin
  // far above the roundings): a quiet step needs no clip time then.
  double quietBefore = -1;
  bool warnedRing = false;
  // Reached, not yet delivered: names in the bound controller's clips, which `bound` keeps.
  std::vector<const std::string*> events;

  int TargetOf(SceneObject* o) {
    for (size_t i = 0; i < targets.size(); ++i)
      if (targets[i].object == o) return static_cast<int>(i);
    targets.push_back({o, o->lifeToken()});
    return static_cast<int>(targets.size() - 1);
  }

  // Binds every path of `c` under `root`; on the first one that names nothing, false with
  // the message. Reads the objects, writes nothing.
  bool Resolve(const AnimatorController& c, SceneObject& root, std::string& error) {
    auto find = [&](const AnimationClip& clip, std::string_view kind, const std::string& path) -> SceneObject* {
      SceneObject* o = path.empty() ? &root : root.Find(path);
      if (!o)
        error = c.file() + ": clip " + Quoted(clip.name) + ": " + std::string(kind) + " " + Quoted(path) +
                ": no object at that path";
      return o;
    };
    clips.assign(c.clips().size(), {});
    for (size_t ci = 0; ci < c.clips().size(); ++ci) {
      const AnimationClip& clip = c.clips()[ci];
      BoundClip& b = clips[ci];
      for (const TransformCurve& curve : clip.curves) {
        SceneObject* o = find(clip, std::string(AnimatedPropertyName(curve.property)) + " curve", curve.path);
        if (!o) return false;
        int t = TargetOf(o);
        int slot = -1;
        for (size_t s = 0; s < transforms.size(); ++s)
          if (transforms[s].target == t && transforms[s].property == curve.property) slot = static_cast<int>(s);
        if (slot < 0) {
          transforms.push_back({t, curve.property, 0, ReadProperty(*o, curve.property)});
          slot = static_cast<int>(transforms.size() - 1);
        }
        transforms[slot].axes |= curve.axes;
        b.curves.push_back(slot);
      }
      for (const SpriteCurve& curve : clip.sprites) {
        SceneObject* o = find(clip, "sprite curve", curve.path);
        if (!o) return false;
        Sprite* field = nullptr;
        std::weak_ptr<const void> life;
        if (auto* r = o->GetComponent<SpriteRenderer>()) {
          field = &r->sprite;
          life = r->lifeToken();
        } else if (auto* img = o->GetComponent<UIImage>()) {
          field = &img->sprite;
          life = img->lifeToken();
        } else {
          error = c.file() + ": clip " + Quoted(clip.name) + ": sprite curve " + Quoted(curve.path) + ": " +
                  Quoted(o->Path()) + " has no SpriteRenderer (nor UIImage)";
          return false;
        }
        int slot = -1;
        for (size_t s = 0; s < sprites.size(); ++s)
          if (sprites[s].field == field) slot = static_cast<int>(s);
        if (slot < 0) {
          sprites.push_back({field, life, *field});
          slot = static_cast<int>(sprites.size() - 1);
        }
        b.sprites.push_back({slot});
        // Swapped in later: the renderer rasterises them ahead of the frame that shows one.
        for (const SpriteKey& k : curve.keys) SpriteLibrary::Instance().Expect(k.sprite.name);
      }
      for (const ActiveCurve& curve : clip.active) {
        SceneObject* o = find(clip, "active curve", curve.path);
        if (!o) return false;
        int t = TargetOf(o);
        int slot = -1;
        for (size_t s = 0; s < actives.size(); ++s)
          if (actives[s].target == t) slot = static_cast<int>(s);
        if (slot < 0) {
          actives.push_back({t, o->activeSelf()});
          slot = static_cast<int>(actives.size() - 1);
        }
        b.active.push_back({slot});
      }
      LayOut(clip, b);
    }
    auto others = [](size_t count, const auto& mine, auto slotOf, std::vector<int>& out) {
      for (size_t s = 0; s < count; ++s)
        if (std::none_of(mine.begin(), mine.end(), [&](const auto& m) { return slotOf(m) == static_cast<int>(s); }))
          out.push_back(static_cast<int>(s));
    };
    auto self = [](int s) { return s; };
    auto ofStep = [](const StepChannel& step) { return step.slot; };
    for (BoundClip& b : clips) {
      others(transforms.size(), b.curves, self, b.restTransforms);
      others(sprites.size(), b.sprites, ofStep, b.restSprites);
      others(actives.size(), b.active, ofStep, b.restActive);
    }
    return true;
  }

  // Lays the clip's curves out object by object, in the order the objects first come.
  void LayOut(const AnimationClip& clip, BoundClip& b) {
    std::vector<bool> placed(clip.curves.size());
    for (size_t i = 0; i < clip.curves.size(); ++i) {
      if (placed[i]) continue;
      const int target = transforms[b.curves[i]].target;
      for (size_t j = i; j < clip.curves.size(); ++j)
        if (!placed[j] && transforms[b.curves[j]].target == target) {
          placed[j] = true;
          b.channels.push_back({&clip.curves[j]});
        }
      b.runs.push_back({target, static_cast<uint32_t>(b.channels.size())});
    }
  }
};

Animator::Animator() : p_(std::make_unique<Playback>()) {}

Animator::Animator(const Animator& other)
    : ComponentBase<Animator>(other),
      controller(other.controller),
      speed(other.speed),
      updateMode(other.updateMode),
      p_(std::make_unique<Playback>()) {}

Animator::~Animator() {
  if (system_) system_->Forget(*this);
}

// --- lifecycle ---

void Animator::Awake() { EnsureBound(); }

void Animator::OnEnable() {
  if (AnimationSystem* s = AnimationSystem::Current()) s->Track(*this);
}

void Animator::OnDisable() {
  if (system_) system_->Forget(*this);
  p_->events.clear();
}

void Animator::OnDestroy() {
  if (system_) system_->Forget(*this);
  p_->events.clear();
}

// --- binding ---

bool Animator::EnsureBound() {
  if (p_->attempted && p_->bound == controller) return p_->ok;
  return Rebind();
}

bool Animator::Rebind() {
  ++generation_;
  bool warned = p_->warnedRing;
  *p_ = Playback();
  p_->attempted = true;
  p_->bound = controller;
  p_->warnedRing = warned;
  // No controller yet is no fault (code may give one later); a broken one was logged by its library.
  if (!controller || controller->broken() || !gameObject()) return false;
  std::string error;
  Playback bound;
  if (!bound.Resolve(*controller, *gameObject(), error)) {
    // Said once per controller and fault: forty figures of one prefab make one line.
    WarnOnce(*controller, error, "animator on " + ObjectLabel(gameObject()) + ": " + error + "; it stays idle");
    return false;
  }
  bound.attempted = true;
  bound.bound = controller;
  bound.warnedRing = warned;
  bound.values.resize(controller->parameters().size());
  for (size_t i = 0; i < bound.values.size(); ++i) {
    const AnimatorParameter& param = controller->parameters()[i];
    bound.values[i] = param.type == AnimatorParameterType::Bool && param.defaultValue;
  }
  bound.ok = true;
  *p_ = std::move(bound);
  Enter(controller->defaultState());
  ApplyPose();
  return true;
}

bool Animator::CheckBindings(std::string& error) const {
  if (!controller) return true;
  if (controller->broken()) {
    error = controller->error();
    return false;
  }
  if (!gameObject()) return true;
  Playback scratch;
  return scratch.Resolve(*controller, *gameObject(), error);
}

bool Animator::isIdle() const { return !p_->ok || p_->bound != controller || p_->state < 0; }

// --- parameters ---

// The index of parameter `name` of the bound controller; -1 (logged once) when unknown.
int Animator::Parameter(std::string_view name, std::string_view use) const {
  const AnimatorController* c = p_->ok ? p_->bound.get() : nullptr;
  if (!c) return -1;  // idle: said already, or nothing to say
  int i = c->FindParameter(name);
  if (i < 0) {
    WarnOnce(*c, "parameter\n" + std::string(name),
             std::string(use) + " " + Quoted(name) + " on the animator of " + ObjectLabel(gameObject()) +
                 ": no such parameter in " + c->file() + "; ignored");
  }
  return i;
}

void Animator::SetTrigger(std::string_view name) {
  if (!EnsureBound()) return;
  int i = Parameter(name, "SetTrigger");
  if (i < 0) return;
  if (p_->bound->parameters()[i].type != AnimatorParameterType::Trigger) {
    WarnOnce(*p_->bound, "not a trigger\n" + std::string(name),
             "SetTrigger " + Quoted(name) + " on the animator of " + ObjectLabel(gameObject()) + ": it is a bool in " +
                 p_->bound->file() + "; ignored");
    return;
  }
  p_->values[i] = 1;
  ++p_->valuesVersion;
}

void Animator::ResetTrigger(std::string_view name) {
  if (!EnsureBound()) return;
  int i = Parameter(name, "ResetTrigger");
  if (i < 0) return;
  if (p_->bound->parameters()[i].type != AnimatorParameterType::Trigger) {
    WarnOnce(*p_->bound, "not a trigger\n" + std::string(name),
             "ResetTrigger " + Quoted(name) + " on the animator of " + ObjectLabel(gameObject()) + ": it is a bool in " +
                 p_->bound->file() + "; ignored");
    return;
  }
  p_->values[i] = 0;
  ++p_->valuesVersion;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (!EnsureBound()) return;
  int i = Parameter(name, "SetBool");
  if (i < 0) return;
  if (p_->bound->parameters()[i].type != AnimatorParameterType::Bool) {
    WarnOnce(*p_->bound, "not a bool\n" + std::string(name),
             "SetBool " + Quoted(name) + " on the animator of " + ObjectLabel(gameObject()) + ": it is a trigger in " +
                 p_->bound->file() + "; ignored");
    return;
  }
  p_->values[i] = value;
  ++p_->valuesVersion;
}

bool Animator::GetBool(std::string_view name) const {
  if (p_->ok && p_->bound == controller) {
    int i = Parameter(name, "GetBool");
    return i >= 0 && p_->values[i];
  }
  // Not bound yet: the declared default.
  int i = controller ? controller->FindParameter(name) : -1;
  return i >= 0 && controller->parameters()[i].defaultValue;
}

bool Animator::HasParameter(std::string_view name) const { return controller && controller->FindParameter(name) >= 0; }

// --- states ---

void Animator::Play(std::string_view stateName) {
  if (!EnsureBound()) return;
  int s = p_->bound->FindState(stateName);
  if (s < 0) {
    WarnOnce(*p_->bound, "state\n" + std::string(stateName),
             "Play " + Quoted(stateName) + " on the animator of " + ObjectLabel(gameObject()) + ": no such state in " +
                 p_->bound->file() + "; ignored");
    return;
  }
  Enter(s);
  ApplyPose();
}

std::string_view Animator::currentStateName() const {
  if (isIdle()) return {};
  return p_->bound->states()[p_->state].name;
}

double Animator::stateTime() const { return isIdle() ? 0.0 : p_->time; }

double Animator::normalizedTime() const {
  if (isIdle()) return 0;
  const AnimatorState& st = p_->bound->states()[p_->state];
  if (st.clip < 0) return 1;
  float length = p_->bound->clips()[st.clip].length;
  return length > 0 ? p_->time / length : 1.0;
}

// --- stepping ---

bool Animator::Allowed(int transition) const {
  const AnimatorTransition& t = p_->bound->transitions()[transition];
  if (t.from == AnimatorTransition::kAnyState && t.to == p_->state && !t.canTransitionToSelf) return false;
  for (const AnimatorCondition& c : t.conditions)
    if (static_cast<bool>(p_->values[c.parameter]) != c.value) return false;
  return true;
}

// The first transition that may be taken now, before time moves: conditions only, or an
// exit time a non-looping clip has already reached. Not asked while Unready().
int Animator::ReadyTransition() const {
  Playback& p = *p_;
  const AnimatorController& c = *p.bound;
  const AnimatorState& st = c.states()[p.state];
  const AnimationClip* clip = st.clip >= 0 ? &c.clips()[st.clip] : nullptr;
  bool waitsOnTime = false;
  for (int i : st.transitions) {
    const AnimatorTransition& t = c.transitions()[i];
    if (t.hasExitTime) {
      if (clip && clip->loop) continue;  // looping exits happen as time passes them
      waitsOnTime = true;
      double length = clip ? clip->length : 0.0;
      if (p_->time < static_cast<double>(t.exitTime) * length) continue;
    }
    if (Allowed(i)) return i;
  }
  if (!waitsOnTime) {
    p.unreadyState = p.state;
    p.unreadyVersion = p.valuesVersion;
  }
  return -1;
}

// The transition whose exit time comes first in (t0, t1], with that time in `at`.
int Animator::CrossingTransition(double t0, double t1, double& at) const {
  const AnimatorController& c = *p_->bound;
  const AnimatorState& st = c.states()[p_->state];
  if (st.clip < 0 || st.exitTransitions.empty()) return -1;
  const AnimationClip& clip = c.clips()[st.clip];
  double length = clip.length;
  int best = -1;
  for (int i : st.exitTransitions) {
    const AnimatorTransition& t = c.transitions()[i];
    double e = t.exitTime;
    double point = e * length;
    if (clip.loop && e < 1) {
      // Reached in every pass at the same fraction: the first such point after t0.
      double k = std::floor(t0 / length - e) + 1;
      point = (e + std::max(k, 0.0)) * length;
    }
    if (!(point > t0 && point <= t1)) continue;
    if ((best < 0 || point < at) && Allowed(i)) {
      best = i;
      at = point;
    }
  }
  return best;
}

void Animator::Take(int transition) {
  const AnimatorTransition& t = p_->bound->transitions()[transition];
  for (const AnimatorCondition& c : t.conditions)
    if (p_->bound->parameters()[c.parameter].type == AnimatorParameterType::Trigger) p_->values[c.parameter] = 0;
  ++p_->valuesVersion;
  Enter(t.to);
}

void Animator::Enter(int state) {
  Playback& p = *p_;
  p.state = state;
  p.time = 0;
  p.entered = true;
  ++p.entries;
  p.quietUntil = p.quietFrom;
  p.quietBefore = -1;
  int clip = p.bound->states()[state].clip;
  if (clip < 0) return;
  for (const AnimationEventKey& e : p.bound->clips()[clip].events)
    if (e.time <= 0) p.events.push_back(&e.name);
}

// Events whose time the clip passes in (t0, t1], in order.
void Animator::CollectEvents(double t0, double t1) {
  Playback& p = *p_;
  int ci = p.bound->states()[p.state].clip;
  if (ci < 0) return;
  const AnimationClip& clip = p.bound->clips()[ci];
  if (clip.events.empty()) return;
  if (!clip.loop) {
    for (const AnimationEventKey& e : clip.events)
      if (e.time > t0 && e.time <= t1) p.events.push_back(&e.name);
    return;
  }
  double length = clip.length;
  long first = static_cast<long>(std::floor(t0 / length));
  long last = static_cast<long>(std::floor(t1 / length));
  if (last - first >= kMaxEventPasses) first = last - kMaxEventPasses + 1;
  for (long k = first; k <= last; ++k)
    for (const AnimationEventKey& e : clip.events) {
      double at = e.time + static_cast<double>(k) * length;
      if (at > t0 && at <= t1) p.events.push_back(&e.name);
    }
}

void Animator::Advance(float deltaTime) {
  if (!EnsureBound()) return;
  Playback& p = *p_;
  // Nothing in the loop below runs game code, so the controller stays bound through it;
  // the pose and the events after it hold it themselves.
  const AnimatorController& c = *p.bound;
  double dt = std::isfinite(deltaTime) && deltaTime > 0 ? deltaTime : 0.0;
  double remaining = dt * (std::isfinite(speed) && speed > 0 ? speed : 0.0);
  if (culled_ && QuietStep(remaining)) return;
  int taken = 0;
  bool capped = false;
  auto cap = [&] {
    if (taken < kMaxTransitionsPerStep) return false;
    capped = true;
    if (!p.warnedRing) {
      p.warnedRing = true;
      Log::Warning("animator on ", ObjectLabel(gameObject()), " (", c.file(), "): more than ", kMaxTransitionsPerStep,
                   " transitions in one step, the last into ", Quoted(c.states()[p.state].name),
                   "; the rest wait for the next step (a ring of states that never stops?)");
    }
    return true;
  };
  for (;;) {
    if (!capped) {
      int t = p.Unready() ? -1 : ReadyTransition();
      if (t >= 0 && !cap()) {
        Take(t);
        ++taken;
        continue;
      }
    }
    if (remaining <= 0) break;
    const AnimatorState& st = c.states()[p.state];
    double stateSpeed = st.speed;
    if (stateSpeed <= 0) break;
    double t0 = p.time, t1 = t0 + remaining * stateSpeed, at = 0;
    int t = capped || st.exitTransitions.empty() ? -1 : CrossingTransition(t0, t1, at);
    const bool events = st.clip >= 0 && !c.clips()[st.clip].events.empty();
    if (t >= 0 && !cap()) {
      if (events) CollectEvents(t0, at);
      p.time = at;
      remaining -= (at - t0) / stateSpeed;
      Take(t);
      ++taken;
      continue;
    }
    if (events) CollectEvents(t0, t1);
    p.time = t1;
    break;
  }
  ApplyPose(!system_ || !system_->OutOfView(*this));
  if (!p.events.empty()) DispatchEvents();
}

// Out of view, a step that takes no transition, reaches no event and changes no sprite
// or active key only moves time, to the same bits the whole step gives it.
bool Animator::QuietStep(double remaining) {
  Playback& p = *p_;
  if (!p.ok || p.state < 0 || p.entered || !p.Unready() || !p.events.empty()) return false;
  const AnimatorState& st = p.bound->states()[p.state];
  if (!(st.speed > 0) || !st.exitTransitions.empty() || st.clip < 0) return false;
  const AnimationClip& clip = p.bound->clips()[st.clip];
  if (!clip.events.empty() || !system_->OutOfView(*this)) return false;
  const double t1 = remaining > 0 ? p.time + remaining * st.speed : p.time;
  if (t1 >= p.quietBefore && (!clip.sprites.empty() || !clip.active.empty())) {
    const float t = LocalTime(clip, t1);
    if (!(t >= p.quietFrom && t < p.quietUntil)) return false;
  }
  p.time = t1;
  return true;
}

void Animator::ApplyPose(bool transforms) {
  Playback& p = *p_;
  if (!p.ok || p.state < 0) return;
  // Switching objects on or off runs their code, which may rebind this animator: then stop.
  const uint32_t generation = generation_;
  // Held from the first switch on: a rebind lets go of the controller the clip is in.
  AnimatorControllerPtr keep;
  int ci = p.bound->states()[p.state].clip;
  if (p.entered) {
    p.entered = false;
    // Properties this clip leaves alone go back to rest; without a clip, all of them.
    auto restore = [&](const Playback::BoundClip* b) {
      auto each = [&](auto&& fn, size_t count, const std::vector<int>* list) {
        if (list) {
          for (int s : *list) fn(s);
        } else {
          for (size_t s = 0; s < count; ++s) fn(static_cast<int>(s));
        }
      };
      each([&](int s) {
             const Playback::TransformSlot& slot = p.transforms[s];
             if (SceneObject* o = p.targets[slot.target].get()) WriteProperty(*o, slot.property, slot.rest, slot.axes);
           },
           p.transforms.size(), b ? &b->restTransforms : nullptr);
      each([&](int s) {
             const Playback::SpriteSlot& slot = p.sprites[s];
             if (!slot.life.expired()) *slot.field = slot.rest;
           },
           p.sprites.size(), b ? &b->restSprites : nullptr);
      each([&](int s) {
             const Playback::ActiveSlot& slot = p.actives[s];
             if (generation != generation_) return;
             if (!keep) keep = p.bound;
             if (SceneObject* o = p.targets[slot.target].get()) o->SetActive(slot.rest);
           },
           p.actives.size(), b ? &b->restActive : nullptr);
    };
    restore(ci >= 0 ? &p.clips[ci] : nullptr);
    if (generation != generation_) return;
    if (ci >= 0) {
      for (auto& c : p.clips[ci].sprites) c.last = -1;
      for (auto& c : p.clips[ci].active) c.last = -1;
    }
  }
  if (ci < 0) return;
  const AnimationClip& clip = p.bound->clips()[ci];
  Playback::BoundClip& b = p.clips[ci];
  float t = LocalTime(clip, p.time);
  // Written every step, a held value too: game code or a tween may have moved it since,
  // and the clip has the last word. Unchanged values leave the object unmarked.
  uint32_t next = 0;  // channel
  for (const Playback::Run& run : transforms ? std::span<const Playback::Run>(b.runs) : std::span<const Playback::Run>()) {
    SceneObject* o = p.targets[run.target].get();
    if (!o) {
      next = run.end;
      continue;
    }
    for (; next < run.end; ++next) {
      Playback::Channel& ch = b.channels[next];
      WriteProperty(*o, ch.curve->property, ch.curve->Sample(t, ch.cursor), ch.curve->axes);
    }
  }
  if (t >= p.quietFrom && t < p.quietUntil) return;
  // Until the first of the keys after those in force, nothing here changes.
  float until = std::numeric_limits<float>::infinity();
  auto seek = [&](const auto& keys, Playback::StepChannel& ch) {
    int k = StepKeyIndex(keys, t, ch.cursor);
    if (k + 1 < static_cast<int>(keys.size())) until = std::min(until, keys[k + 1].time);
    return k;
  };
  for (size_t i = 0; i < clip.sprites.size(); ++i) {
    Playback::StepChannel& ch = b.sprites[i];
    int k = seek(clip.sprites[i].keys, ch);
    if (k == ch.last) continue;
    ch.last = k;
    const Playback::SpriteSlot& slot = p.sprites[ch.slot];
    if (!slot.life.expired()) *slot.field = clip.sprites[i].keys[k].sprite;
  }
  const uint32_t entries = p.entries;
  for (size_t i = 0; i < clip.active.size(); ++i) {
    Playback::StepChannel& ch = b.active[i];
    int k = seek(clip.active[i].keys, ch);
    if (k == ch.last) continue;
    ch.last = k;
    if (!keep) keep = p.bound;
    if (SceneObject* o = p.targets[p.actives[ch.slot].target].get()) o->SetActive(clip.active[i].keys[k].active);
    if (generation != generation_) return;
  }
  // A switch's code may have entered a state meanwhile; then the next step looks again.
  p.quietFrom = t;
  p.quietUntil = p.entries == entries ? until : t;
  p.quietBefore = -1;
  if (p.quietUntil > t && clip.loopStart <= 0)
    p.quietBefore = p.time + (std::min(p.quietUntil, clip.length) - t) - kQuietMargin;
}

void Animator::DispatchEvents() {
  if (p_->events.empty()) return;
  std::vector<const std::string*> events;
  events.swap(p_->events);
  // A receiver may replace the controller or rebind: keep what the messages name alive.
  AnimatorControllerPtr source = p_->bound;
  const uint32_t generation = generation_;
  SceneObject* obj = gameObject();
  if (!obj) return;
  DeliverEvents(obj, events, source.get());
  // The list goes back with its room, so the next events cost no allocation, unless a
  // receiver rebound the animator or reached more events meanwhile.
  events.clear();
  if (generation == generation_ && p_->events.empty()) p_->events.swap(events);
}

void Animator::DeliverEvents(SceneObject* obj, const std::vector<const std::string*>& events,
                             const AnimatorController* source) {
  for (const std::string* reached : events) {
    const std::string& name = *reached;
    bool handled = false;
    // By index and looked up afresh: a receiver may add components, destroy the object or switch it off.
    for (size_t i = 0; i < obj->components().size(); ++i) {
      if (obj->isDestroyed() || !isActiveAndEnabled()) return;
      Component* comp = obj->components()[i].get();
      auto* receiver = dynamic_cast<AnimationEventReceiver*>(comp);
      if (receiver && comp->hasAwoken()) handled = receiver->OnAnimationEvent(name) || handled;
    }
    if (!handled && source)
      WarnOnce(*source, "event\n" + name, "animation event " + Quoted(name) + " of " + source->file() + " on " +
                                                       ObjectLabel(obj) + ": no component there takes it");
  }
}

}  // namespace engine
