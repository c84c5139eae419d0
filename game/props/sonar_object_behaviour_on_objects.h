#pragma once
// A prop's placement sensor, on a child of the prop. While the prop is held it
// remembers the fixture the prop is over (the drag loop settles the prop there at
// lift-off); while the prop falls it settles it on the first layer floor or
// fixture it meets; and it opens the garbage bin's lid and hands the prop to the bin.

#include "engine/core/component.h"
#include "engine/physics/trigger_stay_listener.h"

namespace engine {
class Collider2D;
class SceneObject;
}  // namespace engine

namespace game {

class MovableObjectBehaviour;

class SonarObjectBehaviourOnObjects : public engine::ComponentBase<SonarObjectBehaviourOnObjects>,
                                      public engine::TriggerStayListener {
 public:
  static constexpr const char* kTypeName = "SonarObjectBehaviourOnObjects";

  // The fixture the held prop is over, or null.
  engine::SceneObject* collidedObject = nullptr;

  bool IsCollideWithObject() const { return collidedObject != nullptr; }
  engine::SceneObject* GetCollidedObject() const { return collidedObject; }

  // Moves the sensor to "Ignore Raycast" (fingers never pick it) and finds its prop.
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerStay2D(engine::Collider2D& other) override;
  // Only while its prop is carried or falling (the prop wakes its pairs as it changes).
  bool WantsTriggerStay(const engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

 private:
  // Counts the held prop over the bin (front or back trigger) once, and opens the lid.
  void OverTheBin(const engine::SceneObject& trigger);

  MovableObjectBehaviour* prop_ = nullptr;
};

}  // namespace game
