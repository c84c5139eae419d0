/*
 * Runs the stamp pile: it finds a board slot for a released stamp, brings placed stamps back and
 * matches the pile's picture to its child count. The count is read from the scene tree, so a stamp
 * must be reparented before UpdateStampStackSprite is called. The slot search and
 * UpdateAffectedBoardTopSrpiteAlpha share nearestBoard, which holds whatever the later of them
 * stored.
 */
#include "game/rooms/art_room/stamps_container_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween_system.h"
#include "game/helpers/constants.h"
#include "game/props/movable_object_behaviour.h"
#include "game/rooms/art_room/placement_boards_container_behaviour.h"
#include "game/rooms/art_room/stamp_board_behaviour.h"

namespace game {

namespace {
constexpr float kFirstLookSeconds = 0.25f;
constexpr double kRefreshInterval = 0.05;
}  // namespace

void StampsContainerController::Awake() {
  if (Instance && Instance != this)
    engine::Log::Warning("a second StampsContainerController on ", gameObject()->Path(), " takes over");
  Instance = this;
  stampList.clear();  // a copy lists its own stamps
  for (const auto& child : gameObject()->children()) stampList.push_back(child.get());
}

void StampsContainerController::Start() {
  engine::Tweens::DelayedCall(kFirstLookSeconds, [this] { UpdateStampStackSprite(); }, this).SetUpdate(true);
  engine::Tweens::DelayedCall(kFirstLookSeconds, [this] { UpdateAllBoardsTopSrpiteAlpha(); }, this).SetUpdate(true);
}

// A second controller may have taken Instance over; the first one going must not clear it.
void StampsContainerController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// Old results are cleared first, so an early return leaves no stale board or slot. Only the
// nearest board is asked: if it is full, nearestBoard is set but the result is null, even when
// another board has room.
engine::SceneObject* StampsContainerController::ReturnAvaliableSlotForSelectedStamp(engine::SceneObject* selectedStamp) {
  nearestBoard = nullptr;
  availableSlot = nullptr;
  if (!selectedStamp || !placementBoardsContainer) return nullptr;
  distanceToPlacementsBoardsContainer =
      engine::Vector3::Distance(selectedStamp->position(), placementBoardsContainer->position());
  if (distanceToPlacementsBoardsContainer >= Constants::MAXIMUM_DISTANCE_TO_MOVE_STAMP_SLOT) return nullptr;
  auto* boards = placementBoardsContainer->GetComponent<PlacementBoardsContainerBehaviour>();
  if (!boards) {
    engine::Log::Warning(placementBoardsContainer->Path(), " has no PlacementBoardsContainerBehaviour; stamps go home");
    return nullptr;
  }
  nearestBoard = boards->ReturnNearestStampBoard(selectedStamp->position());
  if (auto* board = nearestBoard ? nearestBoard->GetComponent<StampBoardBehaviour>() : nullptr)
    availableSlot = board->ReturnAvailableStampSlot();
  return availableSlot;
}

void StampsContainerController::UpdateStampStackSprite() {
  const int count = gameObject()->childCount();
  if (count == 0) {
    if (stampsStackSprite) stampsStackSprite->SetEnabled(false);
    if (stampsStackContainerShelfCollider) stampsStackContainerShelfCollider->SetEnabled(true);
    return;
  }
  if (stampsStackSprite) stampsStackSprite->SetEnabled(true);
  if (stampsStackContainerShelfCollider) stampsStackContainerShelfCollider->SetEnabled(false);
  // Takes the first entry that is large enough, hence the ascending order. With counts 3, 6 and
  // 10, a pile of 4 skips 3 and shows the picture for 6; a pile of 11 matches none and keeps the
  // current picture.
  for (const StampsStackStruct& entry : stampsStackSpriteArray) {
    if (entry.StampCount >= count) {
      if (stampsStackSprite) stampsStackSprite->sprite = entry.SpriteAccordingToStampCount;
      return;
    }
  }
}

void StampsContainerController::UpdateAffectedBoardTopSrpiteAlpha(engine::SceneObject* mNearestBoard) {
  if (mNearestBoard) nearestBoard = mNearestBoard;
}

void StampsContainerController::UpdateAllBoardsTopSrpiteAlpha() {
  if (!placementBoardsContainer) return;
  for (const auto& child : placementBoardsContainer->children())
    if (auto* board = child->GetComponent<StampBoardBehaviour>()) board->UpdateBoardTopSrpiteAlpha();
}

engine::Routine StampsContainerController::RefreshStampMatchingEvent() {
  // The routine runs on the drag loop: it must not outlive this pile or its stamps.
  std::weak_ptr<const void> alive = gameObject()->lifeToken();
  // A copy in the routine's own frame, so the loop does not depend on stampList while it is
  // suspended.
  const std::vector<engine::SceneObject*> stamps = stampList;
  for (engine::SceneObject* stamp : stamps) {
    if (alive.expired()) co_return;
    // Skipped before the wait, so stamps already in the pile cost no time: with 4 of 12 placed,
    // the return takes about 0.2 s.
    if (stamp->IsChildOf(gameObject())) continue;  // in the pile already
    co_await engine::WaitSeconds(kRefreshInterval);
    // The pile may have gone during the wait, so this comes before any use of the stamp or
    // gameObject().
    if (alive.expired()) co_return;
    // isHeld is read after the wait because a finger may have picked the stamp up meanwhile.
    auto* prop = stamp->GetComponent<MovableObjectBehaviour>();
    // Pulled from a finger it would be carried and flown home at once.
    if (prop && prop->isHeld) continue;
    stamp->SetParent(gameObject(), true);
    if (prop) {
      prop->ChangeColliderActivity(true);
      prop->OnResetLimitedObject();
    }
    // Runs after SetParent so that childCount includes this stamp.
    UpdateStampStackSprite();
  }
}

}  // namespace game
