#pragma once
// The parent of the art room's stamp boards (a fixture of type STAMP_BOARD_CONTAINER).
// Its first child is no board: the boards are its children from the second on.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace game {

class PlacementBoardsContainerBehaviour : public engine::ComponentBase<PlacementBoardsContainerBehaviour> {
 public:
  static constexpr const char* kTypeName = "PlacementBoardsContainerBehaviour";

  // The board nearest to the world point `mPosition` (distance in three dimensions),
  // never the first child; of boards at the same distance the later one. Null with no board.
  engine::SceneObject* ReturnNearestStampBoard(engine::Vector3 mPosition) const;
};

}  // namespace game
