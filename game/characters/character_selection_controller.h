#pragma once
// The school bus's controller: keeps the bus seats inside the saved world at
// start-up. The button, the camera move and the bus drive come with the bus.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace game {

class CharacterSelectionController : public engine::ComponentBase<CharacterSelectionController> {
 public:
  static constexpr const char* kTypeName = "CharacterSelectionController";

  // The controller of the scene, set at creation; null once it is destroyed.
  static inline CharacterSelectionController* Instance = nullptr;

  engine::SceneObject* schoolBus = nullptr;  // the bus; the seat container's home
  // The seat container: each child is a seat, a seated character the seat's first child.
  engine::SceneObject* busSeatContainer = nullptr;
  engine::SceneObject* backWheels = nullptr;
  engine::SceneObject* frontWheels = nullptr;
  engine::Vector3 busDefaultPosition;  // the bus's local position before the first frame
  engine::SceneObject* characterSelectionButton = nullptr;
  float swipeAmount_Y = 7.5f;        // how far the camera goes down to the bus
  float swipeTimeToComplete = 0.5f;  // seconds of the camera move
  bool isBusOnScreen = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Hangs the seat container under `newParent`, keeping its world placement;
  // under a section ("TAG_SECTION") it also becomes the last of that section's layers.
  void SetSeatContainerParentToSaveProcess(engine::SceneObject* newParent);
  // Every seated character (a seat's first child) takes the bus scale at once.
  void SetAllCharacterScaleSettlesOnSeat();

 private:
  engine::Camera* mainCamera = nullptr;  // taken before the first frame
};

}  // namespace game
