#pragma once
// The camera along the row of sections: a finger swiping over empty space drags the
// view (opposite to the finger, so the world under the finger stays under it) and,
// lifted fast enough, flings it on with an easing glide; while the drag loop raises an
// edge flag the follow point advances at movementAmountWithObject units per second and
// the camera chases it. The camera x stays within [left limit, right limit], so the view
// never shows past the ends of the row; y stays where it was put (0 at start) and z -10.
// It starts at the saved x, brought within the limits. Sits on the main camera.

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/touch.h"
#include "engine/tween/tween.h"

namespace engine {
class Camera;
}

namespace game {

class CameraMovementController final : public engine::ComponentBase<CameraMovementController> {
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
  float swipeOptimizer = 62.5f;        // swipe pixels per world unit: the screen's, at every swipe step
  float minimumSwipeDistanceToMoveCamera = 50;
  // The swipe under way stopped a running glide: it flings past half the shortest
  // distance, as one made while a glide runs.
  bool isSwipeCatchingGlide = false;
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

  // The x span of the row, from the left edge of its leftmost section to the right edge
  // of its rightmost (a section is distanceBetweenTwoSections wide, centred on its
  // origin); nothing when the scene has no sections.
  struct Span {
    float left = 0;
    float right = 0;
  };
  std::optional<Span> RowSpan() const;

  // The lowest camera x for a row starting at `rowLeft` seen with a half view width `h`:
  // 0, or less where the view's left edge must go further to meet the start of the row.
  static float LeftEdgeLimit(float rowLeft, float h);
  // The highest camera x for a row ending at `rowRight` seen with a half view width `h`,
  // never below `left`: the view's right edge meets the end of the row.
  static float RightEdgeLimit(float rowRight, float h, float left);

 private:
  void Swipe(const engine::Touch& touch, float dt);
  void SetCameraX(float x);
  // Within the limits; a value that is not a number is the left limit.
  float ClampX(float x) const;
  std::vector<engine::SceneObject*> Sections() const;
  void KillGlideForSwipe();
  void GlideEnded();
  void FollowScreen(const engine::Camera* cam);
  const engine::Camera* ViewCamera() const;  // its own camera, else the main one
  static float HalfViewWidth(const engine::Camera* cam);
  // The limits for a view `h` units wide each side of the camera.
  void SetEdgeLimits(float h);
  // Sets the limits again when the view's width changed since, keeping the camera within.
  void FollowViewWidth();

  float limitsHalfWidth_ = -1;  // the half view width the limits were set for
};

}  // namespace game
