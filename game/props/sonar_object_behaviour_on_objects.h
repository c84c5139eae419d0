#pragma once
// A prop's placement sensor, on a child of the prop: while the prop is held it remembers
// the fixture the prop is over, which the drag loop settles the prop on at lift-off.
//
// So far only what the drag loop reads; the contacts that set and clear
// collidedObject, the landing of a falling prop and the garbage bin come with the
// sensor's own work.

#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace game {

class SonarObjectBehaviourOnObjects : public engine::ComponentBase<SonarObjectBehaviourOnObjects> {
 public:
  static constexpr const char* kTypeName = "SonarObjectBehaviourOnObjects";

  // The fixture the held prop is over, or null.
  engine::SceneObject* collidedObject = nullptr;

  bool IsCollideWithObject() const { return collidedObject != nullptr; }
  engine::SceneObject* GetCollidedObject() const { return collidedObject; }
};

}  // namespace game
