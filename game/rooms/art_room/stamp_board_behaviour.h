#pragma once
// One stamp board of the art room: the children of `boardBodyContainer` are its slots,
// in order; a slot holds at most one stamp, as its child. Placing fills the first
// free slot and taking back empties the last filled one.

#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace game {

class StampBoardBehaviour : public engine::ComponentBase<StampBoardBehaviour> {
 public:
  static constexpr const char* kTypeName = "StampBoardBehaviour";

  engine::SceneObject* boardBodyContainer = nullptr;    // scene: the parent of the slots
  engine::SceneObject* availableSlotOnBoard = nullptr;  // the last free slot found

  // The first slot with no child (kept in availableSlotOnBoard), or null when all are taken.
  engine::SceneObject* ReturnAvailableStampSlot();
  // The stamp in the last slot that holds one, or null on an empty board.
  engine::SceneObject* ReturnLastSettledStamp() const;
  // Kept for the callers; a board's look does not change.
  void UpdateBoardTopSrpiteAlpha() {}
};

}  // namespace game
