/*
 * Finds the stamp board closest to a point by one pass over the children, skipping the first.
 */
#include "game/rooms/art_room/placement_boards_container_behaviour.h"

#include "engine/core/scene_object.h"

namespace game {

engine::SceneObject* PlacementBoardsContainerBehaviour::ReturnNearestStampBoard(engine::Vector3 mPosition) const {
  const auto& children = gameObject()->children();
  if (children.size() < 2) return nullptr;  // child 0 is never a board
  engine::SceneObject* chosen = nullptr;
  // Seeded with the first board's own distance, so `<=` holds at i = 1 and a lone board is chosen;
  // with `<` it would give null.
  float best = engine::Vector3::Distance(mPosition, children[1]->position());
  for (size_t i = 1; i < children.size(); ++i) {
    const float d = engine::Vector3::Distance(mPosition, children[i]->position());
    if (d <= best) {  // a later board wins a tie
      chosen = children[i].get();
      best = d;
    }
  }
  return chosen;
}

}  // namespace game
