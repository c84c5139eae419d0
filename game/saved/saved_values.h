#pragma once
// The saved place, turn and size of an object, as the restore takes them. A
// value that cannot be a place the child left (a NaN, an infinity, a coordinate
// far beyond the school, a size of zero, as a record without "CurrentScale"
// reads) would take the object out of physics, out of reach or out of sight:
// the object keeps the value it has (as built; under a new parent, its built
// world placement), the record is mended to that value, and one line is logged.

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "game/models/character_model.h"
#include "game/models/movable_model.h"

namespace engine {
class SceneObject;
}

namespace game {

// Beyond this, in world units, nothing is within a child's reach: the row of
// rooms is about 200 units long.
inline constexpr float kMaxSavedCoordinate = 10000.0f;

bool IsUsableSavedPosition(engine::Vector3 p);  // finite, every |component| <= kMaxSavedCoordinate
bool IsUsableSavedRotation(engine::Vector3 r);  // finite
bool IsUsableSavedScale(engine::Vector3 s);     // finite, no component 0, every |component| <= kMaxSavedCoordinate

// The first member of a record that holds a number its enumeration has no member for,
// as "Type 999"; empty when there is none. Nothing the game writes carries one.
std::string UnknownEnumMember(const MovableModel& record);
std::string UnknownEnumMember(const CharacterModel& record);

// Sets the object's local position, Euler angles or scale to `saved`, or, when
// it is not usable, logs it and sets `saved` to the object's value.
void RestorePosition(engine::SceneObject& object, engine::Vector3& saved);
void RestoreRotation(engine::SceneObject& object, engine::Vector3& saved);
void RestoreScale(engine::SceneObject& object, engine::Vector3& saved);

}  // namespace game
