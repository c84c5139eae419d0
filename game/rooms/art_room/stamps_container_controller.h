#pragma once
// The art room's stamp controller, one per scene.
//
// So far only what the drag loop calls; the stamp matching comes with the stamp room.

#include "engine/core/component.h"
#include "engine/time/routine.h"

namespace engine {
class SceneObject;
}

namespace game {

class StampsContainerController : public engine::ComponentBase<StampsContainerController> {
 public:
  static constexpr const char* kTypeName = "StampsContainerController";

  // The scene's controller: set at creation, cleared when it goes.
  static inline StampsContainerController* Instance = nullptr;

  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // Remembers the board a stamp was taken from (null: keep the last one). Not built yet.
  void UpdateAffectedBoardTopSrpiteAlpha(engine::SceneObject* /*mNearestBoard*/ = nullptr) {}
  // The refresh button's routine. Not built yet: ends at once.
  engine::Routine RefreshStampMatchingEvent() { co_return; }
};

}  // namespace game
