#pragma once
// The art room's stamp boards container (a fixture of type STAMP_BOARD_CONTAINER).
//
// So far only what the drag loop calls; the boards come with the stamp room.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace game {

class PlacementBoardsContainerBehaviour : public engine::ComponentBase<PlacementBoardsContainerBehaviour> {
 public:
  static constexpr const char* kTypeName = "PlacementBoardsContainerBehaviour";

  // The board nearest to the world point, or null. Not built yet: null.
  engine::SceneObject* ReturnNearestStampBoard(engine::Vector3 /*mPosition*/) { return nullptr; }
};

}  // namespace game
