#include "game/rooms/farm/troug_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/frontend/sound_manager.h"
#include "game/props/movable_object_behaviour.h"
#include "game/touch/drag_and_drop_with_multiple_touch.h"

namespace game {

void TrougController::Start() {
  engine::SceneObject* first = gameObject()->GetChild(0);
  movableChildObject = first ? first->GetChild(0) : nullptr;
  if (!movableChildObject) engine::Log::Warning("trough \"", gameObject()->Path(), "\" holds no tuft of weed");
}

void TrougController::OnTouched(const engine::Touch& touch, engine::SceneObject* /*touchedObject*/) {
  if (!movableChildObject) return;
  auto* tuft = movableChildObject->GetComponent<MovableObjectBehaviour>();
  if (touch.phase == engine::TouchPhase::Began && !isOpenWeed) {
    firstTouch = touch;
    movableChildObject->SetActive(true);
    if (tuft) tuft->OnHeld();
    isOpenWeed = true;
    if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::ottutami, audioSource, false);
  } else if (touch.phase == engine::TouchPhase::Moved && isOpenWeed && touch.fingerId == firstTouch.fingerId) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Vector3 p = cam->ScreenToWorldPoint({touch.position.x, touch.position.y, kFingerDepth});
    if (DragAndDropWithMultipleTouch::Instance) p = p + DragAndDropWithMultipleTouch::Instance->dragDropOffset;
    movableChildObject->SetPosition(p);
  } else if ((touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) && isOpenWeed &&
             touch.fingerId == firstTouch.fingerId) {
    // A cancelled finger is gone as surely as a lifted one: kept out, the tuft would hang
    // in the air as held, and no finger could take it again until the next start.
    isOpenWeed = false;
    if (tuft) tuft->CheckCurrentPositionToMoveLimitedPosition();
  }
}

}  // namespace game
