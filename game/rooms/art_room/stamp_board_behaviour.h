#pragma once
// One stamp board of the art room.
//
// So far only what the drag loop calls; the board's slots come with the stamp room.

#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace game {

class StampBoardBehaviour : public engine::ComponentBase<StampBoardBehaviour> {
 public:
  static constexpr const char* kTypeName = "StampBoardBehaviour";

  // The stamp in the board's last occupied slot, or null. Not built yet: null.
  engine::SceneObject* ReturnLastSettledStamp() { return nullptr; }
};

}  // namespace game
