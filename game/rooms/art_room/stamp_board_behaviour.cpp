/*
 * Finds slots on one board by looking at which have children, so no separate count of stamps has
 * to be kept in step.
 */
#include "game/rooms/art_room/stamp_board_behaviour.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace game {

engine::SceneObject* StampBoardBehaviour::ReturnAvailableStampSlot() {
  // Cleared first, so a full board or a missing container leaves null here and not the slot of an
  // earlier search.
  availableSlotOnBoard = nullptr;
  if (!boardBodyContainer) {
    engine::Log::Warning("stamp board ", gameObject()->Path(), " names no boardBodyContainer; it takes no stamp");
    return nullptr;
  }
  for (const auto& slot : boardBodyContainer->children()) {
    if (slot->childCount() == 0) {
      availableSlotOnBoard = slot.get();
      break;
    }
  }
  return availableSlotOnBoard;
}

engine::SceneObject* StampBoardBehaviour::ReturnLastSettledStamp() const {
  if (!boardBodyContainer) return nullptr;
  const auto& slots = boardBodyContainer->children();
  // Walks backwards: with slots 0, 1 and 3 filled, the stamp in slot 3 is returned.
  for (auto it = slots.rbegin(); it != slots.rend(); ++it)
    if ((*it)->childCount() > 0) return (*it)->GetChild(0);
  return nullptr;
}

}  // namespace game
