#pragma once
// The school bus's controller: the in-game button brings the camera down to the
// bus and drives the bus in, and pressing it again drives the bus away and the
// camera back up; the button takes no press while either is under way. It also
// keeps the bus seats inside the saved world at start-up.
//
// It hangs under the main camera and moves opposite to the camera's drop, so the
// bus under it keeps its height in the world and follows the camera's x.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"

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
  // Remembers the bus's place and makes the button's press the toggle.
  void Start() override;

  // The button's toggle: brings the bus, or sends it away.
  void MoveBusIntoScreen();
  void MoveBusToOutOfScreen();
  // Turns both wheel sets by 5 x directionMultiplier degrees.
  void RotateWheels(float directionMultiplier);
  void OnDestroy() override;

  // Hangs the seat container under `newParent`, keeping its world placement;
  // under a section ("TAG_SECTION") it also becomes the last of that section's layers.
  void SetSeatContainerParentToSaveProcess(engine::SceneObject* newParent);
  // Every seated character (a seat's first child) takes the bus scale at once.
  void SetAllCharacterScaleSettlesOnSeat();

 private:
  class UIButtonBehaviour* Button() const;
  void SetButtonEnabled(bool enabled) const;
  void StopBusPush() const;
  void TurnFrontWheelsForDrive(float seconds, engine::Ease ease);

  engine::Camera* mainCamera = nullptr;  // taken before the first frame
};

}  // namespace game
