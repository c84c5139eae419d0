#pragma once
// An animator controller: the state machine of one asset (assets/animators/NAME.json;
// the format is in docs/animators.md). Read once, then shared read-only by every
// Animator that names it. It knows no scene object: each Animator binds the clips'
// paths to its own children.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

enum class AnimatorParameterType : uint8_t { Trigger, Bool };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  bool defaultValue = false;  // bools only; a trigger starts unset
};

// The transform properties a clip may animate.
enum class AnimatedProperty : uint8_t { LocalPosition, LocalEulerAngles, LocalScale };
// "localPosition", "localEulerAngles", "localScale".
std::string_view AnimatedPropertyName(AnimatedProperty p);

// Which components of a property a curve writes; the others are left as they are.
constexpr uint8_t kAxisX = 1, kAxisY = 2, kAxisZ = 4;

struct TransformKey {
  float time = 0;
  Vector3 value;
};
// Key frames of one property of one object, linearly interpolated; the first key's
// value holds before it and the last key's after it.
struct TransformCurve {
  std::string path;  // from the animated object: "" is the object itself, "Arm/Hand" a descendant
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  uint8_t axes = 0;
  std::vector<TransformKey> keys;  // strictly increasing times, at least one
  // Every sample is the first key's value, bit for bit (set by the reader: keys all
  // alike, finite and no -0, which a sample between two keys turns into +0).
  bool constant = false;
  Vector3 Sample(float time) const;
  // The same sample, its keys searched from `cursor`, where the last search with it
  // ended (0 to start): time mostly moves on a little from step to step.
  Vector3 Sample(float time, int& cursor) const;
};

// Step keys: each value holds from its time to the next key (the first also before it).
struct SpriteKey {
  float time = 0;
  Sprite sprite;
};
struct SpriteCurve {
  std::string path;  // an object with a SpriteRenderer (or a UIImage)
  std::vector<SpriteKey> keys;
};
struct ActiveKey {
  float time = 0;
  bool active = false;
};
struct ActiveCurve {
  std::string path;  // the object whose own active flag is set
  std::vector<ActiveKey> keys;
};
// The index of the step key in force at `time`: the last one at or before it, else 0.
template <typename Key> int StepKeyIndex(const std::vector<Key>& keys, float time) {
  int lo = 0, hi = static_cast<int>(keys.size());  // first key later than time, by bisection
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (keys[mid].time <= time) lo = mid + 1;
    else hi = mid;
  }
  return lo > 0 ? lo - 1 : 0;
}
// The same index, walked from `cursor` (the last answer, kept by the caller; 0 to start)
// and left there: forward from it while time moves on, from the first key after a wrap.
template <typename Key> int StepKeyIndex(const std::vector<Key>& keys, float time, int& cursor) {
  const int n = static_cast<int>(keys.size());
  int i = cursor;
  if (i <= 0 || i >= n || !(keys[i].time <= time)) i = 0;  // NaN too starts again, as above
  while (i + 1 < n && keys[i + 1].time <= time) ++i;
  return cursor = i;
}

inline Vector3 TransformCurve::Sample(float time, int& cursor) const {
  if (constant || time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Between the first key and the last: the key found is at or before time, and one follows it.
  const TransformKey* a = &keys[StepKeyIndex(keys, time, cursor)];
  const TransformKey* b = a + 1;
  return Vector3::Lerp(a->value, b->value, (time - a->time) / (b->time - a->time));
}

// A named operation called on the animated object when the clip's time reaches `time`.
struct AnimationEventKey {
  float time = 0;
  std::string name;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds; 0 is a pose that ends at once
  bool loop = false;
  // Where each pass after the first starts again: the part before it is the way in, played
  // once (an arm reaching out before the loop of holding). The loop is seamless when the
  // keys at loopStart and at the end agree. A clip with one has no events.
  float loopStart = 0;
  std::vector<TransformCurve> curves;
  std::vector<SpriteCurve> sprites;
  std::vector<ActiveCurve> active;
  std::vector<AnimationEventKey> events;  // by time, file order among equal times
};

// One condition of a transition: the parameter is a set trigger or a bool equal to `value`.
struct AnimatorCondition {
  int parameter = 0;
  bool value = true;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // a state index, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1;  // normalised: 1 is the end of the clip
  // Read and kept, but the switch is immediate: there is no blending between states.
  float duration = 0;
  // Whether an any-state transition may restart the state it leads to.
  bool canTransitionToSelf = false;
};

struct AnimatorState {
  std::string name;
  int clip = -1;  // -1: no clip, a pose of length 0 that changes nothing
  float speed = 1;
  std::vector<int> transitions;  // the transitions that may leave it (its own and any-state), file order
  std::vector<int> exitTransitions;  // those of them with an exit time, in the same order
};

class AnimatorController {
 public:
  // Reads a controller from its file text. `name` is its asset name, `file` how messages
  // name the file ("assets/animators/child.json"). Null on the first error, with one message
  // naming the file and the place: `assets/animators/child.json: transitions element 2:
  // "to": no state "Sitt"`.
  static std::shared_ptr<const AnimatorController> Parse(std::string_view text, std::string name, std::string file,
                                                         std::string& error);
  // A controller with no states, standing in for a missing or broken file: an animator
  // with it stays idle. `error` says what was wrong.
  static std::shared_ptr<const AnimatorController> Broken(std::string name, std::string file, std::string error);

  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  bool broken() const { return states_.empty(); }
  const std::string& error() const { return error_; }

  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  const std::vector<AnimationClip>& clips() const { return clips_; }
  int defaultState() const { return defaultState_; }

  // Index by name, or -1.
  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;

  // True the first time `key` is asked of this controller: what animators warn about
  // it (an unknown parameter, an event nobody takes) is said once.
  bool FirstWarning(std::string_view key) const { return warned_.emplace(key).second; }

 private:
  friend class AnimatorControllerReader;
  std::string name_, file_, error_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::vector<AnimationClip> clips_;
  std::map<std::string, int, std::less<>> parameterIndex_, stateIndex_;
  int defaultState_ = 0;
  mutable std::set<std::string, std::less<>> warned_;  // main thread only, like all animation
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine
