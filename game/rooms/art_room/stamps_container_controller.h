#pragma once
// The art room's stamp pile (the stack container), one per scene: its direct
// children are the stamps lying in the pile. A stamp let go near the boards goes
// into the next free slot of the nearest board; the refresh button sends the
// placed stamps back one after another; the pile's picture follows its count.

#include <vector>

#include "engine/core/component.h"
#include "engine/time/routine.h"
#include "game/rooms/art_room/stamps_stack_struct.h"

namespace engine {
class Collider2D;
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class StampsContainerController : public engine::ComponentBase<StampsContainerController> {
 public:
  static constexpr const char* kTypeName = "StampsContainerController";

  // The scene's controller: set at creation, cleared when it goes.
  static inline StampsContainerController* Instance = nullptr;

  engine::SceneObject* placementBoardsContainer = nullptr;  // scene: carries PlacementBoardsContainerBehaviour
  float distanceToPlacementsBoardsContainer = 0;            // measured by the last slot search
  engine::SceneObject* nearestBoard = nullptr;              // of the last slot search, or the board last touched
  engine::SceneObject* availableSlot = nullptr;             // of the last slot search
  engine::Collider2D* stampsStackContainerShelfCollider = nullptr;  // scene: on only while the pile is empty
  engine::SpriteRenderer* stampsStackSprite = nullptr;              // scene: the picture of the pile
  std::vector<StampsStackStruct> stampsStackSpriteArray;            // scene: by count, ascending
  std::vector<engine::SceneObject*> stampList;                      // every stamp, filled at creation

  // Sets Instance and lists the stamps (at creation every stamp lies in the pile).
  void Awake() override;
  // A quarter of a second on (real time, after the saved places are back): the pile picture.
  void Start() override;
  void OnDestroy() override;

  // The slot a stamp let go at its place now goes to: the next free slot of the board
  // nearest to it, when it is less than MAXIMUM_DISTANCE_TO_MOVE_STAMP_SLOT from the
  // boards' container; null otherwise, or when that board is full.
  engine::SceneObject* ReturnAvaliableSlotForSelectedStamp(engine::SceneObject* selectedStamp);
  // The pile picture for the number of stamps in the pile (the first entry whose count
  // is at least that; none: unchanged); an empty pile hides it and turns the shelf collider on.
  void UpdateStampStackSprite();
  // Remembers the board a stamp was taken from (null: keeps the one remembered).
  void UpdateAffectedBoardTopSrpiteAlpha(engine::SceneObject* mNearestBoard = nullptr);
  // Visits every board; a board's look does not change.
  void UpdateAllBoardsTopSrpiteAlpha();
  // The refresh button: every placed stamp flies back to its place in the pile,
  // one each 0.05 s. A stamp in a finger stays there.
  engine::Routine RefreshStampMatchingEvent();
};

}  // namespace game
