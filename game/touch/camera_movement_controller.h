#pragma once
// The camera along the row of sections: a finger swiping over empty space drags the
// view (62.5 pixels per world unit, opposite to the finger) and, lifted fast enough,
// flings it on with an easing glide; while the drag loop raises an edge flag the follow
// point advances at movementAmountWithObject units per second and the camera chases it.
// The camera x stays within [left limit, right limit]; y stays where it was put (0 at
// start) and z -10. It starts at the saved x. Sits on the main camera.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/touch.h"
#include "engine/tween/tween.h"

namespace game {

class CameraMovementController : public engine::ComponentBase<CameraMovementController> {
 public:
  static constexpr const char* kTypeName = "CameraMovementController";
  static constexpr float kCameraZ = -10;

  // The scene's controller: set at creation, cleared when it goes.
  static CameraMovementController* Instance;

  // --- scene values ---
  float movementAmountWithObject = 20;       // edge-scroll speed, world units per second
  float distanceBetweenTwoSections = 20.47f;  // width of one section
  bool isAvailableToCameraMovement = true;    // swipes move the camera only while true

  // --- state ---
  float leftEdgeLimitForXPosition = 0;   // set before the first frame
  float rightEdgeLimitForXPosition = 0;  // set before the first frame
  engine::Vector3 cameraFollowPosition;  // the point the camera heads for
  bool isReadyToMoveRightWithObject = false;  // edge-scroll requests, written by the drag loop
  bool isReadyToMoveLeftWithObject = false;
  bool hasAdditionalMovement = false;  // a fling glide is running
  engine::Vector3 newCameraPosition;
  engine::Tween additionalMovementTween;
  float additionalMovement = 0;        // length of the last fling, world units
  float swipeTimeOptimizer = 100;      // swipe pixels per second -> fling world units
  float totalSwipeTime = 0.05f;        // seconds since the swipe started, plus 0.05
  float swipeOptimizer = 62.5f;        // swipe pixels per world unit
  float minimumSwipeDistanceToMoveCamera = 50;
  bool isReadyToHandleAdditionalDistanceAfterTouchEnded = false;
  engine::Vector2 touchStartPosition;
  float deltaPositionX = 0;

  int StartPriority() const override;
  void Awake() override;
  // After the sections container has lined the row up.
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The follow step: closes 5 * dt of the gap to the follow point, then clamps x.
  void HandleMovementWithObjects();
  // Starts the fling glide to the follow point's x.
  void HandleAdditionalMovementOnTouchEnded();

  // Puts the camera and the follow point at `x`, within the limits, ending any glide
  // (the headless script's "camera" command); with `y`, at that height too, which the
  // controller keeps from then on.
  void PlaceAt(float x, std::optional<float> y = std::nullopt);

  // The limits for `sections` sections with a half view width `h`: 0 and
  // sectionWidth * sections - 1.5 * h.
  static float RightEdgeLimit(float sectionWidth, int sections, float h);

 private:
  void Swipe(const engine::Touch& touch, float dt);
  void SetCameraX(float x);
  float ClampX(float x) const;
  int SectionCount() const;
};

}  // namespace game
