/*
 * Checks the values of saved records before they reach the scene. Each Restore function tests its
 * vector with the matching IsUsable function, then either sets it on the object or logs it and
 * copies the object's own value back into the record, so object and record agree afterwards. The
 * UnknownEnumMember overloads only report a bad enumeration number and change nothing.
 */
#include "game/saved/saved_values.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace game {
namespace {

bool Finite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Within(engine::Vector3 v) {
  return std::fabs(v.x) <= kMaxSavedCoordinate && std::fabs(v.y) <= kMaxSavedCoordinate &&
         std::fabs(v.z) <= kMaxSavedCoordinate;
}

void Kept(const engine::SceneObject& object, std::string_view field, engine::Vector3 saved, engine::Vector3 kept) {
  engine::Log::Warning("restore: \"", object.Path(), "\" has the saved ", field, " (", saved.x, ", ", saved.y, ", ",
                       saved.z, "), which cannot be; it keeps (", kept.x, ", ", kept.y, ", ", kept.z, ")");
}

// Names the member in `out` unless an earlier one is named already.
template <typename Enum> void Unknown(std::string& out, const char* member, Enum value) {
  // Relies on EnumName answering "unknown" for a number without a member. As `out` is filled once,
  // the order of the calls decides: a record with Type 999 and HandType 7 gives "Type 999".
  if (out.empty() && EnumName(value) == "unknown")
    out = std::string(member) + " " + std::to_string(static_cast<int64_t>(value));
}

}  // namespace

std::string UnknownEnumMember(const MovableModel& r) {
  std::string out;
  Unknown(out, "Type", r.Type);
  Unknown(out, "DefaultParentType", r.DefaultParentType);
  Unknown(out, "CurrentParentType", r.CurrentParentType);
  Unknown(out, "HandType", r.HandType);
  Unknown(out, "MovementType", r.MovementType);
  return out;
}

std::string UnknownEnumMember(const CharacterModel& r) {
  std::string out;
  Unknown(out, "DefaultParentType", r.DefaultParentType);
  Unknown(out, "CurrentParentType", r.CurrentParentType);
  return out;
}

bool IsUsableSavedPosition(engine::Vector3 p) { return Finite(p) && Within(p); }
// Has no upper bound, unlike position and scale: a large angle such as 7200 is only whole turns.
bool IsUsableSavedRotation(engine::Vector3 r) { return Finite(r); }
// Negative components pass, so a mirrored object keeps its saved size; a single component of 0
// refuses the whole vector.
bool IsUsableSavedScale(engine::Vector3 s) { return Finite(s) && Within(s) && s.x != 0 && s.y != 0 && s.z != 0; }

void RestorePosition(engine::SceneObject& object, engine::Vector3& saved) {
  if (IsUsableSavedPosition(saved)) return object.SetLocalPosition(saved);
  // The log line comes before the assignment, because afterwards `saved` no longer holds the
  // refused value.
  Kept(object, "CurrentPosition", saved, object.localPosition());
  saved = object.localPosition();
}

void RestoreRotation(engine::SceneObject& object, engine::Vector3& saved) {
  if (IsUsableSavedRotation(saved)) return object.SetLocalEulerAngles(saved);
  Kept(object, "CurrentRotation", saved, object.localEulerAngles());
  saved = object.localEulerAngles();
}

void RestoreScale(engine::SceneObject& object, engine::Vector3& saved) {
  if (IsUsableSavedScale(saved)) return object.SetLocalScale(saved);
  Kept(object, "CurrentScale", saved, object.localScale());
  saved = object.localScale();
}

}  // namespace game
