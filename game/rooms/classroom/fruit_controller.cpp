#include "game/rooms/classroom/fruit_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/props/movable_object_behaviour.h"

namespace game {

void FruitController::SetFruitDefaultPositions() {
  if (fruits.size() > firstPositions.size())
    engine::Log::Warning("fruit controller ", gameObject()->Path(), ": ", fruits.size(), " fruits, only the first ",
                         firstPositions.size(), " come back");
  for (size_t i = 0; i < fruits.size() && i < firstPositions.size(); ++i)
    if (fruits[i]) firstPositions[i] = fruits[i]->localPosition();
}

void FruitController::UpdateFruitsToDefault() {
  pieceNumber += 1;
  if (pieceNumber < kSlicesToRestore) return;
  pieceNumber = 0;
  for (size_t i = 0; i < fruits.size() && i < firstPositions.size(); ++i) {
    engine::SceneObject* fruit = fruits[i];
    if (!fruit) continue;
    // A fruit cut away from where it started comes back where it started, not at that
    // place under whatever it was cut on.
    auto* prop = fruit->GetComponent<MovableObjectBehaviour>();
    if (prop && prop->defaultParent && fruit->parent() != prop->defaultParent) fruit->SetParent(prop->defaultParent, false);
    fruit->SetActive(true);
    fruit->SetLocalPosition(firstPositions[i]);
    if (prop) prop->UpdateObjectAttributesAfterChangesOnParentAndPosition();
  }
}

}  // namespace game
