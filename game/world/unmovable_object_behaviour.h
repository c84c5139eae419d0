#pragma once
// A fixture: a shelf, surface, holder, slot container or stamp part. Fixtures
// never move; their record is written once at the first run.
//
// It answers which child slot is free, whether a fixed position of a
// limited-position prop is free, keeps the props standing on a surface in
// front-to-back order (a lower bottom edge draws later), and is told when
// props and characters arrive and leave.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/helpers/constants.h"
#include "game/models/limited_movement_struct.h"
#include "game/models/unmovable_model.h"

namespace engine {
class Collider2D;
class SceneObject;
class SpriteMask;
}  // namespace engine

namespace game {

class UnmovableObjectBehaviour : public engine::ComponentBase<UnmovableObjectBehaviour> {
 public:
  static constexpr const char* kTypeName = "UnmovableObjectBehaviour";

  // One entry per limited-position prop of this container; empty for other fixtures.
  std::vector<LimitedMovementStruct> limitedMovementObjectsAvaliablePositionArray;
  UnmovableObjectType unmovableObjectType = UnmovableObjectType::DEFAULT;
  // Set: props settled directly under this fixture are drawn only inside this mask.
  engine::SpriteMask* spriteMaskForOverlimitChildren = nullptr;
  // Where a character seated in this holder comes to rest (local).
  engine::Vector3 characterSettlePosition;
  // The holder can take a character.
  bool isHolderAvailable = true;

  // A fixture that is not tappable moves to "Ignore Raycast", out of finger queries.
  void Start() override;

  // The fixture's identity, formed from the hierarchy the first time and kept for the run.
  const std::string& GenerateUnmovableObjectId();
  // A new record: Id, Name, DefaultPosition and Type; the parent members stay empty.
  UnmovableModel GenerateUnmovableModelOnFirstSetUp();
  // Orders the active, freely moving props standing on this fixture by the bottom
  // edge of their first child's collider, highest first, as their sibling indexes.
  void SortChildren();

  // The first entry, in array order, naming `mTransform`; an empty entry (no
  // prop, zero vectors, false flags) when there is none: test its Transform.
  LimitedMovementStruct GetLimitedMovementStructForGivenTransform(const engine::SceneObject* mTransform) const;
  // Marks the stored entry of mStruct's prop taken (true) or free; the first
  // match only; no match changes nothing. The caller's copy is not changed.
  void SetLimitedMovementStructAvailability(const LimitedMovementStruct& mStruct, bool hasObject);
  // False when the prop of another entry (not `transform`'s own) stands, at its
  // local position now, closer than MAXIMUM_DISTANCE_TO_MOVE_LIMITED_POSITION to
  // the local `position`.
  bool IsLimitedMovementSlotAvailable(const engine::SceneObject* transform, engine::Vector3 position) const;

  // The free child slot (a child with no active child of its own) nearest to the world
  // point `mPosition`; among equal distances the later slot in child order.
  // Null when the fixture has no children or every slot is taken: the caller
  // must then treat what it carries as let go over nothing (a prop falls with
  // OnReleased, a character with its OnReleased) and never re-parent to null.
  engine::SceneObject* ReturnAvailableSlot(engine::Vector3 mPosition) const;
  // True when ReturnAvailableSlot would give a slot.
  bool HasAvailableSlot() const;
  // Whether `prop`, let go over this fixture or falling onto it, comes to rest here:
  // a surface takes any prop, an object holder one (while it holds no other), a slot
  // container a MULTI_POSITIONABLE prop while a slot is free; other fixtures none.
  bool TakesObject(const engine::SceneObject& prop) const;

  // Reorders a prop that has just become a direct child of this fixture among
  // the children with a first-child collider: before the first whose bottom
  // edge is lower, or left last.
  void OnObjectPlaced(engine::Collider2D* otherObjectCollider);
  // A prop left this fixture: nothing to do.
  void OnObjectRemoved(engine::Collider2D* otherObjectCollider);
  // A character sat down here: the holder is taken (rides that take any number
  // of characters stay free) and a music seat starts its instrument.
  void OnCharacterPlaced(engine::Collider2D* otherObjectCollider);
  // A character left: the holder is free again (a swing cord only once the ride
  // has come to rest) and a music seat stops its instrument.
  void OnCharacterRemoved(engine::Collider2D* otherObjectCollider);

  // A music seat's instrument learns that a character left (`setState` true) or
  // sat down (false); nothing on a fixture without a MusicSeatController.
  void SetMusicSeatInstrumentState(bool setState, engine::SceneObject* character);
  // The drum set ("Bateri") learns the drummer got up: its animator's
  // BOOL_IS_SETTLED_TO_HOLDER := false. Nothing when it has no animator.
  void ResetDrumSettledFlag();

 private:
  std::string unmovableObjectId;  // kept identity; formed while empty or white space
};

}  // namespace game
