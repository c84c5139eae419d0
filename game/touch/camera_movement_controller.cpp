#include "game/touch/camera_movement_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/tween/tween_system.h"
#include "game/helpers/constants.h"
#include "game/helpers/input_helper.h"
#include "game/saved/player_prefs_utils.h"
#include "game/helpers/start_order.h"
#include "game/world/sections_container_controller.h"
#include "game/touch/drag_and_drop_with_multiple_touch.h"

namespace game {

using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

CameraMovementController* CameraMovementController::Instance = nullptr;

float CameraMovementController::LeftEdgeLimit(float rowLeft, float h) {
  // The row is lined up so that x 0 shows its left end on a wide screen; a narrower one
  // must go further left to get there.
  return std::min(0.0f, rowLeft + h);
}

float CameraMovementController::RightEdgeLimit(float rowRight, float h, float left) {
  // A view wider than the row stays at its left end.
  return std::max(left, rowRight - h);
}

void CameraMovementController::Awake() {
  if (Instance && Instance != this)
    engine::Log::Warning("a second CameraMovementController on ", gameObject()->Path(), " takes over from ",
                         Instance->gameObject() ? Instance->gameObject()->Path() : "?");
  Instance = this;
  additionalMovementTween = {};  // a copy never steers the original's glide
}

void CameraMovementController::OnDestroy() {
  // The scene is going (the back key, the app closing): a finger still scrolling or a
  // glide under way has not stored where the row is. One that never started is where
  // the scene file put it, not where the child left it.
  if (hasStarted()) PlayerPrefsUtils::SetCAMERA_POSITION(gameObject()->position().x);
  additionalMovementTween.Kill();
  if (Instance == this) Instance = nullptr;
}

int CameraMovementController::StartPriority() const { return StartOrder::kSceneController; }

std::vector<engine::SceneObject*> CameraMovementController::Sections() const {
  if (SectionsContainerController::Instance) return SectionsContainerController::Instance->sectionsTransformList;
  // A scene without the container (a test fixture): its sections by tag.
  if (!engine::Runtime::HasCurrent()) return {};
  return engine::Runtime::Current().FindGameObjectsWithTag(Constants::TAG_SECTION);
}

std::optional<CameraMovementController::Span> CameraMovementController::RowSpan() const {
  std::optional<Span> span;
  for (const engine::SceneObject* section : Sections()) {
    if (!section) continue;
    float x = section->position().x;
    if (!span) span = Span{x, x};
    span->left = std::min(span->left, x);
    span->right = std::max(span->right, x);
  }
  if (span) {
    span->left -= distanceBetweenTwoSections / 2;
    span->right += distanceBetweenTwoSections / 2;
  }
  return span;
}

void CameraMovementController::Start() {
  const engine::Camera* cam = ViewCamera();
  FollowScreen(cam);
  engine::Log::Debug("camera: swipeOptimizer ", swipeOptimizer);
  SetEdgeLimits(HalfViewWidth(cam));

  float saved = PlayerPrefsUtils::CAMERA_POSITION();
  float x = ClampX(saved);
  if (x != saved)
    engine::Log::Warning("camera: the saved x ", saved, " is outside the row's ", leftEdgeLimitForXPosition, " to ",
                         rightEdgeLimitForXPosition, " on this screen; the camera starts at ", x);
  gameObject()->SetPosition({x, 0, kCameraZ});
  cameraFollowPosition = gameObject()->position();
}

const engine::Camera* CameraMovementController::ViewCamera() const {
  const engine::Camera* cam = gameObject()->GetComponent<engine::Camera>();
  return cam ? cam : engine::Camera::main();
}

float CameraMovementController::HalfViewWidth(const engine::Camera* cam) {
  return cam ? cam->aspect() * cam->orthographicSize : 0;
}

void CameraMovementController::SetEdgeLimits(float h) {
  limitsHalfWidth_ = h;
  // The row was lined up with the left screen edge before the first frame, so its span is final.
  std::optional<Span> row = RowSpan();
  leftEdgeLimitForXPosition = row ? LeftEdgeLimit(row->left, h) : 0;
  rightEdgeLimitForXPosition = RightEdgeLimit(row ? row->right : 0, h, leftEdgeLimitForXPosition);
}

void CameraMovementController::FollowViewWidth() {
  float h = HalfViewWidth(ViewCamera());
  if (h == limitsHalfWidth_) return;
  // A resized window or a turned screen: the ends of the row stay just in reach.
  SetEdgeLimits(h);
  float x = ClampX(gameObject()->position().x);
  if (x != gameObject()->position().x) SetCameraX(x);
  cameraFollowPosition.x = ClampX(cameraFollowPosition.x);
}

float CameraMovementController::ClampX(float x) const {
  if (std::isnan(x) || x < leftEdgeLimitForXPosition) return leftEdgeLimitForXPosition;
  if (x > rightEdgeLimitForXPosition) return rightEdgeLimitForXPosition;
  return x;
}

void CameraMovementController::SetCameraX(float x) {
  Vector3 p = gameObject()->position();
  gameObject()->SetPosition({x, p.y, kCameraZ});
}

void CameraMovementController::Update() {
  FollowViewWidth();
  float dt = engine::Time::deltaTime();
  float step = movementAmountWithObject * dt;
  if (isReadyToMoveRightWithObject) {
    if (!isReadyToMoveLeftWithObject && cameraFollowPosition.x < rightEdgeLimitForXPosition - step)
      cameraFollowPosition.x += step;
    HandleMovementWithObjects();
  } else if (isReadyToMoveLeftWithObject) {
    if (cameraFollowPosition.x > leftEdgeLimitForXPosition + step) cameraFollowPosition.x -= step;
    HandleMovementWithObjects();
  } else if (isAvailableToCameraMovement) {
    const std::vector<Touch>& touches = InputHelper::GetTouches();
    for (const Touch& t : touches) Swipe(t, dt);
  }
  if (isReadyToHandleAdditionalDistanceAfterTouchEnded) HandleAdditionalMovementOnTouchEnded();
}

void CameraMovementController::HandleMovementWithObjects() {
  float dt = engine::Time::deltaTime();
  Vector3 cam = gameObject()->position();
  cameraFollowPosition.y = cam.y;
  cameraFollowPosition.z = cam.z;
  Vector3 gap = cameraFollowPosition - cam;
  float d = gap.Magnitude();
  if (d <= 0.1f) {
    isReadyToHandleAdditionalDistanceAfterTouchEnded = false;
    return;
  }
  Vector3 u = d > 0.00001f ? gap * (1.0f / d) : Vector3{};
  newCameraPosition = cam + u * (d * 5 * dt);
  if ((cameraFollowPosition - newCameraPosition).Magnitude() > d) newCameraPosition = cameraFollowPosition;
  gameObject()->SetPosition(newCameraPosition);
  float x = newCameraPosition.x;
  if (x < leftEdgeLimitForXPosition)
    gameObject()->SetPosition({leftEdgeLimitForXPosition, newCameraPosition.y, kCameraZ});
  else if (x > rightEdgeLimitForXPosition)
    gameObject()->SetPosition({rightEdgeLimitForXPosition, newCameraPosition.y, kCameraZ});
}

void CameraMovementController::Swipe(const Touch& touch, float dt) {
  // Fingers over objects never move the camera.
  if (const engine::Camera* cam = engine::Camera::main()) {
    engine::Ray ray = cam->ScreenPointToRay(touch.position);
    if (engine::Physics2D::Raycast(ray.origin.xy(), ray.direction.xy(), engine::Physics2D::kUnlimited,
                                   engine::Physics2D::DefaultRaycastLayers))
      return;
  }
  // Nor does a finger that holds something, or did within the last 0.1 s.
  if (DragAndDropWithMultipleTouch::Instance && DragAndDropWithMultipleTouch::Instance->HoldsTouch(touch)) return;

  switch (touch.phase) {
    case TouchPhase::Began:
      isSwipeCatchingGlide = false;
      KillGlideForSwipe();
      touchStartPosition = touch.position;
      totalSwipeTime = 0.05f;
      deltaPositionX = 0;
      break;
    case TouchPhase::Moved: {
      isReadyToHandleAdditionalDistanceAfterTouchEnded = false;
      totalSwipeTime += dt;
      deltaPositionX = touch.deltaPosition.x;
      FollowScreen(engine::Camera::main());  // a desktop window may have been resized
      float x = ClampX(gameObject()->position().x - deltaPositionX / swipeOptimizer);
      SetCameraX(x);
      cameraFollowPosition.x = x;
      break;
    }
    case TouchPhase::Stationary:
      isReadyToHandleAdditionalDistanceAfterTouchEnded = false;
      KillGlideForSwipe();
      touchStartPosition = touch.position;
      totalSwipeTime = 0.05f;
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled: {
      float d = std::fabs(touchStartPosition.x - touch.position.x);
      bool farEnough = hasAdditionalMovement || isSwipeCatchingGlide ? d > minimumSwipeDistanceToMoveCamera / 2
                                                                     : d > minimumSwipeDistanceToMoveCamera;
      isSwipeCatchingGlide = false;
      bool stillFast = (std::fabs(touch.deltaPosition.x) + std::fabs(deltaPositionX)) / 2 >= 25;
      if (farEnough && stillFast) {
        additionalMovement = d / (totalSwipeTime * swipeTimeOptimizer);
        if (additionalMovement > 5 * distanceBetweenTwoSections) additionalMovement = 5 * distanceBetweenTwoSections;
        if (touch.position.x < touchStartPosition.x)
          cameraFollowPosition.x += additionalMovement;
        else if (touch.position.x > touchStartPosition.x)
          cameraFollowPosition.x -= additionalMovement;
        cameraFollowPosition.x = ClampX(cameraFollowPosition.x);
        isReadyToHandleAdditionalDistanceAfterTouchEnded = true;
      } else {
        cameraFollowPosition.x = gameObject()->position().x;
      }
      deltaPositionX = 0;
      break;
    }
  }
}

void CameraMovementController::FollowScreen(const engine::Camera* cam) {
  // The world under a swiping finger stays under it: as many pixels a unit as the screen shows.
  if (cam && cam->pixelsPerUnit() > 0 && std::isfinite(cam->pixelsPerUnit())) swipeOptimizer = cam->pixelsPerUnit();
}

void CameraMovementController::KillGlideForSwipe() {
  // A killed glide never completes: it is over here, or the shorter fling distance
  // would outlast it for good.
  if (hasAdditionalMovement) isSwipeCatchingGlide = true;
  additionalMovementTween.Kill();
  hasAdditionalMovement = false;
}

void CameraMovementController::HandleAdditionalMovementOnTouchEnded() {
  isReadyToHandleAdditionalDistanceAfterTouchEnded = false;
  hasAdditionalMovement = true;
  additionalMovementTween.Kill();
  additionalMovementTween =
      engine::Tweens::LocalMoveX(gameObject(), cameraFollowPosition.x, additionalMovement / 45)
          .SetEase(engine::Ease::OutQuad)
          .SetOwner(this)
          .OnUpdate([this] {
            float x = gameObject()->position().x;
            if (x >= leftEdgeLimitForXPosition && x <= rightEdgeLimitForXPosition) return;
            SetCameraX(x < leftEdgeLimitForXPosition ? leftEdgeLimitForXPosition : rightEdgeLimitForXPosition);
            additionalMovementTween.Kill();
            GlideEnded();
          })
          .OnComplete([this] { GlideEnded(); });
}

void CameraMovementController::GlideEnded() {
  hasAdditionalMovement = false;
  // The last finger stored where the glide began; a restart comes back where it ended.
  PlayerPrefsUtils::SetCAMERA_POSITION(gameObject()->position().x);
}

void CameraMovementController::PlaceAt(float x, std::optional<float> y) {
  additionalMovementTween.Kill();
  hasAdditionalMovement = false;
  isReadyToHandleAdditionalDistanceAfterTouchEnded = false;
  x = ClampX(x);
  if (y)
    gameObject()->SetPosition({x, *y, kCameraZ});
  else
    SetCameraX(x);
  cameraFollowPosition = gameObject()->position();
}

}  // namespace game
