#pragma once
// A fixture: a shelf, surface, holder, slot container or stamp part. Fixtures
// never move; their record is written once at the first run.
//
// Here: the fields, the identity, the first record, the move out of finger
// queries, and SortChildren. Holders, slots and limited positions come with
// the drag and drop.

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

  // --- the drag loop's calls; not built yet (they come with holders and slots) ---
  // The nearest free child slot to the world point `mPosition`, or null. Null for now.
  engine::SceneObject* ReturnAvailableSlot(engine::Vector3 mPosition);
  // Reorders a prop that has just settled on this fixture among its siblings.
  void OnObjectPlaced(engine::Collider2D* otherObjectCollider);

 private:
  std::string unmovableObjectId;  // kept identity; formed while empty or white space
};

}  // namespace game
