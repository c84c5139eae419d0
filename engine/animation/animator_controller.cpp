/*
 * Turns the JSON text of an animator controller into an AnimatorController whose names are
 * resolved to indices, and samples the transform curves it holds. Parse fills in the name and
 * file, parses the text and hands the document to AnimatorControllerReader, which reads clips,
 * parameters, states, the default state and transitions in that order, since later sections look
 * up names from earlier ones. The readers share the growing place text that Fail puts into
 * messages, and the current clip's length, which bounds key and event times. The first fault ends
 * the read, and Parse then returns null instead of the half-filled controller.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "engine/json/json_read.h"
#include "engine/json/json_values.h"

namespace engine {

using nlohmann::json;

namespace {

// A controller is shallow (root, clips, clip, curves, curve, keys, key, value): this is plenty.
constexpr int kMaxControllerDepth = 16;
// Reserved on both sides: ReadState refuses it as a state's name, so in a transition it can only
// mean any state.
constexpr std::string_view kAnyStateName = "*";

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Null means the member is absent; a member written as JSON null still gives a pointer, so callers
// that accept null test for it themselves. The pointer leads into the document and lasts no longer
// than it does.
const json* Member(const json& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Whether every sample of these keys is the first one's value to the bit. A sample between
// two keys is a + (b - a) * f: that gives a back when b == a, unless a is not finite or -0
// (-0 + 0 is +0).
bool IsConstant(const std::vector<TransformKey>& keys) {
  // One key is constant whatever its value, even -0, because Sample then returns the key itself
  // and does no arithmetic.
  if (keys.size() == 1) return true;
  const Vector3 v = keys.front().value;
  for (float f : {v.x, v.y, v.z})
    if (!std::isfinite(f) || (f == 0 && std::signbit(f))) return false;
  // Compares bits because == takes +0 and -0 as equal: keys of 0 and then -0 are not constant
  // here.
  auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
  return std::all_of(keys.begin(), keys.end(), [&](const TransformKey& k) {
    return same(k.value.x, v.x) && same(k.value.y, v.y) && same(k.value.z, v.z);
  });
}

}  // namespace

// Spelled as ReadCurve accepts them, so messages about a curve repeat the words of the controller
// file.
std::string_view AnimatedPropertyName(AnimatedProperty p) {
  switch (p) {
    case AnimatedProperty::LocalPosition: return "localPosition";
    case AnimatedProperty::LocalEulerAngles: return "localEulerAngles";
    case AnimatedProperty::LocalScale: return "localScale";
  }
  return "?";
}

// Holds the first value before the first key and the last value after the last one, with straight
// lines between. The keys must not be empty and their times must strictly increase; Keys and
// KeyTime enforce both when a curve is read.
Vector3 TransformCurve::Sample(float time) const {
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key later than `time`. The two returns above leave a time strictly inside the range,
  // so this key exists and has one before it. With keys at 0, 1 and 3, time 2 lies between 1 and 3
  // at a fraction of 0.5, and time 1 takes the same pair at a fraction of 0.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const TransformKey& k) { return t < k.time; });
  const TransformKey& b = *next;
  const TransformKey& a = *(next - 1);
  // The divisor is never 0, because key times strictly increase.
  return Vector3::Lerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

// Gives the position in parameters_, or -1 for a name that is not declared. The reader relies on
// the -1 both to catch duplicates and to reject unknown names.
int AnimatorController::FindParameter(std::string_view name) const {
  auto it = parameterIndex_.find(name);
  return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindState(std::string_view name) const {
  auto it = stateIndex_.find(name);
  return it == stateIndex_.end() ? -1 : it->second;
}

// A controller that is not null but has no states, only its name, file and the reason it failed,
// so the error can travel with the object.
std::shared_ptr<const AnimatorController> AnimatorController::Broken(std::string name, std::string file,
                                                                    std::string error) {
  auto c = std::make_shared<AnimatorController>();
  c->name_ = std::move(name);
  c->file_ = std::move(file);
  c->error_ = std::move(error);
  return c;
}

// Fills a controller from a parsed document, stopping at the first fault. Messages
// read "<file>: <place>: <what>", the place built up as the reader walks in.
class AnimatorControllerReader {
 public:
  // Keeps references to both arguments, so they must outlive the reader. After a failed Read the
  // controller is partly filled and must be dropped.
  AnimatorControllerReader(AnimatorController& out, std::string& error) : c_(out), error_(error) {}

  bool Read(const json& doc) {
    if (!doc.is_object()) return Fail("expected an object {\"states\": [...], ...}, got " + DescribeJson(doc));
    // Unknown members are faults at each level, so a misspelled optional member is reported
    // instead of being silently ignored.
    if (!OnlyMembers(doc, {"parameters", "defaultState", "states", "transitions", "clips"})) return false;
    // Clips first: states name them.
    if (const json* clips = Member(doc, "clips")) {
      Scope s(*this, "clips: ");
      if (!clips->is_object()) return Fail("expected an object of clips by name, got " + DescribeJson(*clips));
      for (auto& [name, value] : clips->items())
        if (!ReadClip(name, value)) return false;
    }
    // Read before the transitions, whose conditions are stored as indices into this list.
    if (const json* params = Member(doc, "parameters")) {
      if (!ForEach(*params, "parameters", [&](const json& p) { return ReadParameter(p); })) return false;
    }
    const json* states = Member(doc, "states");
    if (!states) return Fail("no \"states\": a controller needs at least one state");
    // States come after the clips they name, and before the default state and the transitions that
    // name them.
    if (!ForEach(*states, "states", [&](const json& st) { return ReadState(st); })) return false;
    // ForEach accepts an empty array, so the need for at least one state is checked here.
    if (c_.states_.empty()) return Fail("\"states\" is empty: a controller needs at least one state");
    // When the member is absent, defaultState_ keeps the value the controller was constructed
    // with.
    if (const json* def = Member(doc, "defaultState")) {
      Scope s(*this, "defaultState: ");
      std::string name;
      if (!String(*def, name)) return false;
      c_.defaultState_ = c_.FindState(name);
      if (c_.defaultState_ < 0) return Fail("no state " + Quoted(name));
    }
    if (const json* transitions = Member(doc, "transitions")) {
      if (!ForEach(*transitions, "transitions", [&](const json& t) { return ReadTransition(t); })) return false;
    }
    // Gives each state the list of transitions that may leave it. Transitions are the outer loop,
    // so indices are appended in rising order and each list keeps file order, which decides who is
    // tried first. With states A and B, transition 0 from "*" on a condition and transition 1 from
    // A with an exit time, A gets {0, 1} and exit list {1}, while B gets {0} and an empty exit
    // list.
    for (size_t i = 0; i < c_.transitions_.size(); ++i) {
      const AnimatorTransition& t = c_.transitions_[i];
      for (size_t s = 0; s < c_.states_.size(); ++s)
        if (t.from == AnimatorTransition::kAnyState || t.from == static_cast<int>(s)) {
          // An any-state transition is also listed on its own target; canTransitionToSelf is not
          // looked at here.
          c_.states_[s].transitions.push_back(static_cast<int>(i));
          if (t.hasExitTime) c_.states_[s].exitTransitions.push_back(static_cast<int>(i));
        }
    }
    return true;
  }

 private:
  // Adds to the place of messages for as long as it lives.
  class Scope {
   public:
    // The old length is saved before the text is appended, so the destructor can cut exactly this
    // part off again. Scopes must therefore end in the reverse order of their creation, as nested
    // blocks ensure.
    Scope(AnimatorControllerReader& r, const std::string& more) : r_(r), saved_(r.where_.size()) { r.where_ += more; }
    ~Scope() { r_.where_.resize(saved_); }
    // A copy would cut where_ a second time, when the text may already have changed.
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    AnimatorControllerReader& r_;
    size_t saved_;
  };

  bool Fail(const std::string& what) {
    error_ = c_.file_ + ": " + where_ + what;
    return false;
  }

  // Names the first member not in `allowed` and lists the accepted ones, as in: unknown member
  // "tme" (known: "path", "keys").
  bool OnlyMembers(const json& object, std::initializer_list<std::string_view> allowed) {
    for (auto& [key, value] : object.items())
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
        std::string list;
        for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + Quoted(a);
        return Fail("unknown member " + Quoted(key) + " (known: " + list + ")");
      }
    return true;
  }

  // Calls `fn` on each element in order and stops at the first false. `fn` is expected to have
  // called Fail already; only the element's place is added here, counted from 0. An empty array
  // succeeds.
  template <typename Fn> bool ForEach(const json& array, std::string_view label, Fn&& fn) {
    if (!array.is_array()) {
      Scope s(*this, std::string(label) + ": ");
      return Fail("expected an array, got " + DescribeJson(array));
    }
    for (size_t i = 0; i < array.size(); ++i) {
      Scope s(*this, std::string(label) + " element " + std::to_string(i) + ": ");
      if (!fn(array[i])) return false;
    }
    return true;
  }

  // Passes a ReadJson error through Fail, which adds the file and place that ReadJson does not
  // know.
  bool Wrap(bool ok, const std::string& err) { return ok ? true : Fail(err); }
  bool String(const json& v, std::string& out) {
    std::string err;
    return Wrap(ReadJson(v, out, err), err);
  }
  bool Bool(const json& v, bool& out) {
    std::string err;
    return Wrap(ReadJson(v, out, err), err);
  }
  bool NonNegative(const json& v, float& out) {
    std::string err;
    if (!ReadJson(v, out, err)) return Fail(err);
    // Written as !(out >= 0) so that NaN is refused too, since any comparison with NaN is false.
    // Infinity passes that test and needs isfinite.
    if (!(out >= 0) || !std::isfinite(out)) return Fail("expected a number of at least 0, got " + DescribeJson(v));
    return true;
  }
  bool Name(const json& object, std::string& out) {
    const json* n = Member(object, "name");
    if (!n) return Fail("no \"name\"");
    Scope s(*this, "name: ");
    if (!String(*n, out)) return false;
    if (out.empty()) return Fail("an empty name");
    return true;
  }

  // --- parameters and states ---

  bool ReadParameter(const json& p) {
    if (!p.is_object()) return Fail("expected {\"name\": ..., \"type\": \"trigger\" or \"bool\"}, got " + DescribeJson(p));
    if (!OnlyMembers(p, {"name", "type", "default"})) return false;
    AnimatorParameter param;
    if (!Name(p, param.name)) return false;
    // Without this check the index would keep the first parameter of that name while the list held
    // two.
    if (c_.FindParameter(param.name) >= 0) return Fail("the parameter " + Quoted(param.name) + " is declared twice");
    const json* type = Member(p, "type");
    if (!type) return Fail("no \"type\" (\"trigger\" or \"bool\")");
    std::string t;
    {
      Scope s(*this, "type: ");
      if (!String(*type, t)) return false;
      if (t == "trigger") param.type = AnimatorParameterType::Trigger;
      else if (t == "bool") param.type = AnimatorParameterType::Bool;
      else return Fail("expected \"trigger\" or \"bool\", got " + Quoted(t));
    }
    if (const json* def = Member(p, "default")) {
      Scope s(*this, "default: ");
      // Even "default": false is refused for a trigger. The type must be read first for this test
      // to work.
      if (param.type == AnimatorParameterType::Trigger) return Fail("a trigger has no default: it starts unset");
      if (!Bool(*def, param.defaultValue)) return false;
    }
    // The index is the size before the push, which is the position the parameter is about to take.
    // This line must stay ahead of the push, which moves the name away. States are added the same
    // way.
    c_.parameterIndex_.emplace(param.name, static_cast<int>(c_.parameters_.size()));
    c_.parameters_.push_back(std::move(param));
    return true;
  }

  bool ReadState(const json& st) {
    if (!st.is_object()) return Fail("expected {\"name\": ..., \"clip\": ...}, got " + DescribeJson(st));
    if (!OnlyMembers(st, {"name", "clip", "speed"})) return false;
    AnimatorState state;
    if (!Name(st, state.name)) return false;
    if (state.name == kAnyStateName) return Fail("\"*\" stands for any state in transitions; no state may take it");
    if (c_.FindState(state.name) >= 0) return Fail("the state " + Quoted(state.name) + " is declared twice");
    // From here on messages give the state's name as well as its element number.
    Scope named(*this, Quoted(state.name) + ": ");
    // A missing clip and a null one mean the same: the state keeps its initial clip index and
    // nothing is looked up.
    if (const json* clip = Member(st, "clip"); clip && !clip->is_null()) {
      Scope s(*this, "clip: ");
      std::string name;
      if (!String(*clip, name)) return false;
      // The position found is the clip's index. The JSON library's default object is sorted by
      // key, so clips are numbered by name, not in file order.
      auto it = std::find_if(c_.clips_.begin(), c_.clips_.end(), [&](const AnimationClip& k) { return k.name == name; });
      if (it == c_.clips_.end()) return Fail("no clip " + Quoted(name) + " in \"clips\"");
      state.clip = static_cast<int>(it - c_.clips_.begin());
    }
    if (const json* speed = Member(st, "speed")) {
      Scope s(*this, "speed: ");
      if (!NonNegative(*speed, state.speed)) return false;
    }
    c_.stateIndex_.emplace(state.name, static_cast<int>(c_.states_.size()));
    c_.states_.push_back(std::move(state));
    return true;
  }

  // --- transitions ---

  bool ReadTransition(const json& t) {
    if (!t.is_object()) return Fail("expected {\"from\": ..., \"to\": ..., ...}, got " + DescribeJson(t));
    if (!OnlyMembers(t, {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "canTransitionToSelf"}))
      return false;
    AnimatorTransition tr;
    // Resolves "from" or "to" to a state index. "*" becomes kAnyState for "from" and is refused
    // for "to", since a transition must end in one definite state.
    auto state = [&](const char* key, bool anyAllowed, int& out) {
      const json* v = Member(t, key);
      if (!v) return Fail(std::string("no \"") + key + "\"");
      Scope s(*this, std::string("\"") + key + "\": ");
      std::string name;
      if (!String(*v, name)) return false;
      if (name == kAnyStateName) {
        if (!anyAllowed) return Fail("\"*\" (any state) can only be a transition's \"from\"");
        out = AnimatorTransition::kAnyState;
        return true;
      }
      out = c_.FindState(name);
      return out >= 0 ? true : Fail("no state " + Quoted(name));
    };
    if (!state("from", true, tr.from) || !state("to", false, tr.to)) return false;
    if (const json* conds = Member(t, "conditions")) {
      if (!ForEach(*conds, "conditions", [&](const json& c) { return ReadCondition(c, tr); })) return false;
    }
    // The two members work together: "exitTime" alone switches the exit time on, "hasExitTime":
    // true alone keeps the initial exitTime, and an explicit false next to an "exitTime" is a
    // contradiction and fails.
    const json* has = Member(t, "hasExitTime");
    const json* at = Member(t, "exitTime");
    if (has) {
      Scope s(*this, "hasExitTime: ");
      if (!Bool(*has, tr.hasExitTime)) return false;
    }
    if (at) {
      Scope s(*this, "exitTime: ");
      if (has && !tr.hasExitTime) return Fail("given, but \"hasExitTime\" is false");
      if (!NonNegative(*at, tr.exitTime)) return false;
      tr.hasExitTime = true;
    }
    if (const json* d = Member(t, "duration")) {
      Scope s(*this, "duration: ");
      if (!NonNegative(*d, tr.duration)) return false;
    }
    if (const json* self = Member(t, "canTransitionToSelf")) {
      Scope s(*this, "canTransitionToSelf: ");
      if (!Bool(*self, tr.canTransitionToSelf)) return false;
    }
    // An empty "conditions" array counts as having none.
    if (tr.conditions.empty() && !tr.hasExitTime)
      return Fail("neither \"conditions\" nor an exit time: it would fire at once, every frame");
    c_.transitions_.push_back(std::move(tr));
    return true;
  }

  // Stores a condition as a parameter index and the value it must have: "!open" becomes the index
  // of "open" with false, "open" the same index with true.
  bool ReadCondition(const json& c, AnimatorTransition& tr) {
    std::string text;
    if (!String(c, text)) return false;
    // The empty test comes first because front() on an empty string is undefined. An empty
    // condition then fails as an unknown parameter, since parameters cannot have empty names.
    bool negated = !text.empty() && text.front() == '!';
    // Only a view into `text`, so `text` must stay alive and unchanged while `name` is used.
    std::string_view name = negated ? std::string_view(text).substr(1) : std::string_view(text);
    int index = c_.FindParameter(name);
    if (index < 0) return Fail("no parameter " + Quoted(name) + " in \"parameters\"");
    if (negated && c_.parameters_[index].type == AnimatorParameterType::Trigger)
      return Fail(Quoted(name) + " is a trigger: \"!\" (false) applies to bools only");
    tr.conditions.push_back({index, !negated});
    return true;
  }

  // --- clips ---

  bool ReadClip(const std::string& name, const json& v) {
    Scope s(*this, "clip " + Quoted(name) + ": ");
    if (!v.is_object()) return Fail("expected an object {\"length\": ..., ...}, got " + DescribeJson(v));
    if (!OnlyMembers(v, {"length", "loop", "loopStart", "curves", "sprites", "active", "events"})) return false;
    AnimationClip clip;
    clip.name = name;
    const json* length = Member(v, "length");
    // Length is required and read first: the loop, the loop start and the times of keys and events
    // are all checked against it.
    if (!length) return Fail("no \"length\" (seconds)");
    {
      Scope l(*this, "length: ");
      if (!NonNegative(*length, clip.length)) return false;
    }
    if (const json* loop = Member(v, "loop")) {
      Scope l(*this, "loop: ");
      if (!Bool(*loop, clip.loop)) return false;
      if (clip.loop && clip.length <= 0) return Fail("a clip of length 0 cannot loop");
    }
    if (const json* from = Member(v, "loopStart")) {
      Scope l(*this, "loopStart: ");
      if (!NonNegative(*from, clip.loopStart)) return false;
      // Relies on "loop" having been read above, so the order of these blocks matters.
      if (!clip.loop) return Fail("only a clip that loops has a loop start");
      // Start and end may not coincide: in a clip of length 2 a loop start of 1.5 passes and 2 is
      // refused.
      if (clip.loopStart >= clip.length) return Fail("the loop start must come before the end of the clip");
      // The mere presence of "events" is refused, even as an empty array.
      if (Member(v, "events")) return Fail("a clip with a loop start cannot have events");
    }
    // KeyTime and ReadEvent check against this member, so it must be set before any curve or event
    // of the clip is read; otherwise they would use the previous clip's length.
    clipLength_ = clip.length;
    if (const json* curves = Member(v, "curves")) {
      if (!ForEach(*curves, "curves", [&](const json& c) { return ReadCurve(c, clip); })) return false;
    }
    if (const json* sprites = Member(v, "sprites")) {
      if (!ForEach(*sprites, "sprites", [&](const json& c) { return ReadSpriteCurve(c, clip); })) return false;
    }
    if (const json* active = Member(v, "active")) {
      if (!ForEach(*active, "active", [&](const json& c) { return ReadActiveCurve(c, clip); })) return false;
    }
    if (const json* events = Member(v, "events")) {
      if (!ForEach(*events, "events", [&](const json& e) { return ReadEvent(e, clip); })) return false;
      // Events may be listed in any order, unlike keys. The stable sort keeps file order among
      // equal times: b at 0.5, a at 0.2 and c at 0.5 become a, b, c.
      std::stable_sort(clip.events.begin(), clip.events.end(),
                       [](const AnimationEventKey& a, const AnimationEventKey& b) { return a.time < b.time; });
    }
    // Added only once it has been read in full, so a clip is not visible to lookups before then.
    c_.clips_.push_back(std::move(clip));
    return true;
  }

  // "path" of a curve: "" or "." for the animated object, else child names joined by "/".
  bool Path(const json& curve, std::string& out) {
    const json* p = Member(curve, "path");
    if (!p) return Fail("no \"path\" (\"\" for the animated object itself)");
    Scope s(*this, "path: ");
    if (!String(*p, out)) return false;
    // Both spellings of the object itself become "", so the duplicate checks, which compare path
    // text, see them as the same path.
    if (out == ".") out.clear();
    // Refuses an empty name at either end or in the middle: "/a", "a/" and "a//b" all fail.
    if (!out.empty() && (out.front() == '/' || out.back() == '/' || out.find("//") != std::string::npos))
      return Fail("expected child names joined by \"/\", got " + Quoted(out));
    return true;
  }

  // A key's time: at least 0, within the clip, later than the key before.
  bool KeyTime(const json& t, float previous, bool first, float& out) {
    if (!NonNegative(t, out)) return false;
    // A time equal to the length is allowed, so a key may sit exactly at the end.
    if (out > clipLength_) return Fail("a time of " + DescribeJson(t) + " s is past the clip's length");
    // Equal times are refused too, since Sample divides by the gap between neighbouring keys.
    if (!first && !(out > previous)) return Fail("times must increase from key to key");
    return true;
  }

  // Reads "keys": [[time, value], ...] with `value` read by `fn(json, key index)`.
  template <typename Fn> bool Keys(const json& curve, std::vector<float>& times, Fn&& fn) {
    const json* keys = Member(curve, "keys");
    if (!keys) return Fail("no \"keys\" ([[time, value], ...])");
    if (!keys->is_array() || keys->empty()) {
      Scope s(*this, "keys: ");
      return Fail("expected a non-empty array of [time, value], got " + DescribeJson(*keys));
    }
    // Times are collected here while `fn` appends the value to the curve's own keys. Callers then
    // copy the times over by position, so `fn` must append exactly one key each time it returns
    // true.
    for (size_t i = 0; i < keys->size(); ++i) {
      Scope s(*this, "key " + std::to_string(i) + ": ");
      const json& k = (*keys)[i];
      if (!k.is_array() || k.size() != 2) return Fail("expected [time, value], got " + DescribeJson(k));
      float t = 0;
      // An empty `times` marks the first key, which has no predecessor to be later than and may be
      // at 0.
      if (!KeyTime(k[0], times.empty() ? 0.0f : times.back(), times.empty(), t)) return false;
      times.push_back(t);
      if (!fn(k[1])) return false;
    }
    return true;
  }

  bool ReadCurve(const json& v, AnimationClip& clip) {
    if (!v.is_object()) return Fail("expected {\"path\": ..., \"property\": ..., \"keys\": [...]}, got " + DescribeJson(v));
    if (!OnlyMembers(v, {"path", "property", "keys"})) return false;
    TransformCurve curve;
    if (!Path(v, curve.path)) return false;
    const json* prop = Member(v, "property");
    if (!prop) return Fail("no \"property\" (\"localPosition\", \"localEulerAngles\" or \"localScale\")");
    {
      Scope s(*this, "property: ");
      std::string p;
      if (!String(*prop, p)) return false;
      if (p == "localPosition") curve.property = AnimatedProperty::LocalPosition;
      else if (p == "localEulerAngles") curve.property = AnimatedProperty::LocalEulerAngles;
      else if (p == "localScale") curve.property = AnimatedProperty::LocalScale;
      else return Fail("expected \"localPosition\", \"localEulerAngles\" or \"localScale\", got " + Quoted(p));
    }
    // Path and property together identify a curve, so one object may have a position curve and a
    // scale curve but not two position curves.
    for (const TransformCurve& other : clip.curves)
      if (other.path == curve.path && other.property == curve.property)
        return Fail("a second curve of " + std::string(AnimatedPropertyName(curve.property)) + " on " +
                    Quoted(curve.path));
    Scope named(*this, "(" + Quoted(curve.path) + " " + std::string(AnimatedPropertyName(curve.property)) + ") ");
    std::vector<float> times;
    bool ok = Keys(v, times, [&](const json& value) { return ReadTransformValue(value, curve); });
    if (!ok) return false;
    // The keys were appended without times; each gets the one collected at its position.
    for (size_t i = 0; i < times.size(); ++i) curve.keys[i].time = times[i];
    // Needs all keys in place. The flag marks a curve whose samples never differ.
    curve.constant = IsConstant(curve.keys);
    clip.curves.push_back(std::move(curve));
    return true;
  }

  // localPosition: [x, y] (z kept) or [x, y, z]; localEulerAngles: the angle about z;
  // localScale: one number for all three, [x, y] (z kept) or [x, y, z]. One form per curve.
  bool ReadTransformValue(const json& v, TransformCurve& curve) {
    TransformKey key;
    uint8_t axes = 0;
    std::string err;
    // Reads the first `n` elements and records in `axes` which components were given. For [x, y]
    // the z of the value is only a filler 0, and the missing kAxisZ bit tells it apart from a z
    // written as 0.
    auto numbers = [&](size_t n) {
      float f[3] = {0, 0, 0};
      for (size_t i = 0; i < n; ++i)
        if (!ReadJson(v[i], f[i], err)) return false;
      key.value = {f[0], f[1], f[2]};
      axes = n == 3 ? (kAxisX | kAxisY | kAxisZ) : (kAxisX | kAxisY);
      return true;
    };
    bool ok = false;
    switch (curve.property) {
      case AnimatedProperty::LocalEulerAngles:
        // A value that is not a number leaves `err` empty and gets the message below; if ReadJson
        // itself fails, its own text is kept.
        ok = v.is_number() && ReadJson(v, key.value.z, err);
        axes = kAxisZ;
        if (!ok && err.empty()) err = "expected an angle about z in degrees, got " + DescribeJson(v);
        break;
      case AnimatedProperty::LocalScale:
        if (v.is_number()) {
          ok = ReadJson(v, key.value.x, err);
          // One number scales uniformly: 2 becomes (2, 2, 2) and counts as having all three axes.
          key.value.y = key.value.z = key.value.x;
          axes = kAxisX | kAxisY | kAxisZ;
          break;
        }
        // A scale given as an array has the same two forms as a position.
        [[fallthrough]];
      case AnimatedProperty::LocalPosition:
        // The size is checked before any element is read, because `numbers` has room for three
        // values and indexing a const JSON array past its end is undefined.
        ok = v.is_array() && (v.size() == 2 || v.size() == 3) && numbers(v.size());
        if (!ok && err.empty())
          err = std::string(curve.property == AnimatedProperty::LocalScale ? "expected a number, " : "expected ") +
                "[x, y] or [x, y, z], got " + DescribeJson(v);
        break;
    }
    if (!ok) return Fail(err);
    // The axes are stored once per curve, so its keys must agree: [1, 2] followed by [1, 2, 3]
    // fails. For a scale, a number and [x, y, z] may be mixed, since both give three axes.
    if (!curve.keys.empty() && axes != curve.axes)
      return Fail("every key of a curve has the same form (this one has " + std::to_string(std::popcount(axes)) +
                  " components, the first " + std::to_string(std::popcount(curve.axes)) + ")");
    curve.axes = axes;
    curve.keys.push_back(key);
    return true;
  }

  bool ReadSpriteCurve(const json& v, AnimationClip& clip) {
    if (!v.is_object()) return Fail("expected {\"path\": ..., \"keys\": [[time, sprite], ...]}, got " + DescribeJson(v));
    if (!OnlyMembers(v, {"path", "keys"})) return false;
    SpriteCurve curve;
    if (!Path(v, curve.path)) return false;
    for (const SpriteCurve& other : clip.sprites)
      if (other.path == curve.path) return Fail("a second sprite curve on " + Quoted(curve.path));
    Scope named(*this, "(" + Quoted(curve.path) + ") ");
    std::vector<float> times;
    bool ok = Keys(v, times, [&](const json& value) {
      if (value.is_null()) {
        // Null is a real key holding a default-constructed Sprite. The 0 is a placeholder until
        // the collected times are copied in.
        curve.keys.push_back({0, Sprite()});
        return true;
      }
      if (!value.is_string()) return Fail("expected a sprite name or null, got " + DescribeJson(value));
      curve.keys.push_back({0, Sprite(value.get<std::string>())});
      return true;
    });
    if (!ok) return false;
    for (size_t i = 0; i < times.size(); ++i) curve.keys[i].time = times[i];
    clip.sprites.push_back(std::move(curve));
    return true;
  }

  bool ReadActiveCurve(const json& v, AnimationClip& clip) {
    if (!v.is_object()) return Fail("expected {\"path\": ..., \"keys\": [[time, true], ...]}, got " + DescribeJson(v));
    if (!OnlyMembers(v, {"path", "keys"})) return false;
    ActiveCurve curve;
    if (!Path(v, curve.path)) return false;
    for (const ActiveCurve& other : clip.active)
      if (other.path == curve.path) return Fail("a second active curve on " + Quoted(curve.path));
    Scope named(*this, "(" + Quoted(curve.path) + ") ");
    std::vector<float> times;
    bool ok = Keys(v, times, [&](const json& value) {
      bool b = false;
      if (!Bool(value, b)) return false;
      curve.keys.push_back({0, b});
      return true;
    });
    if (!ok) return false;
    for (size_t i = 0; i < times.size(); ++i) curve.keys[i].time = times[i];
    clip.active.push_back(std::move(curve));
    return true;
  }

  // Only the range is checked, not the order, because ReadClip sorts the events afterwards. In a
  // clip of length 1, an event at 1 is accepted and one at 1.2 is not.
  bool ReadEvent(const json& v, AnimationClip& clip) {
    if (!v.is_array() || v.size() != 2) return Fail("expected [time, \"OperationName\"], got " + DescribeJson(v));
    AnimationEventKey e;
    if (!NonNegative(v[0], e.time)) return false;
    if (e.time > clipLength_) return Fail("a time of " + DescribeJson(v[0]) + " s is past the clip's length");
    if (!String(v[1], e.name)) return false;
    if (e.name.empty()) return Fail("an empty operation name");
    clip.events.push_back(std::move(e));
    return true;
  }

  AnimatorController& c_;
  std::string& error_;
  // The place being read, changed only by Scope; empty at the root.
  std::string where_;
  float clipLength_ = 0;
};

// Returns null with `error` set on a fault. On success `error` is left untouched, and the finished
// controller is handed out as const.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text, std::string name,
                                                                   std::string file, std::string& error) {
  auto c = std::make_shared<AnimatorController>();
  c->name_ = std::move(name);
  c->file_ = std::move(file);
  try {
    json doc;
    std::string err;
    if (!ParseJson(text, doc, err, {.allowComments = true, .maxDepth = kMaxControllerDepth})) {
      // A syntax error has no place within the controller, so only the file is put in front; the
      // reader's own messages already carry it.
      error = c->file_ + ": " + err;
      return nullptr;
    }
    AnimatorControllerReader reader(*c, error);
    if (!reader.Read(doc)) return nullptr;
  } catch (const std::exception& e) {  // nothing above should throw; never let it out of the engine
    error = c->file_ + ": cannot read: " + e.what();
    return nullptr;
  }
  return c;
}

}  // namespace engine
