#pragma once
// The sports hall's hula hoop (a prop named "Hulahop"), one per scene.
//
// So far only what the drag loop calls; the hoop's play comes with the sports corner.

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace game {

class HulahopBehaviour : public engine::ComponentBase<HulahopBehaviour> {
 public:
  static constexpr const char* kTypeName = "HulahopBehaviour";

  // The scene's hoop: set at creation, cleared when it goes.
  static inline HulahopBehaviour* Instance = nullptr;

  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // Shows the hoop again (a finger took it from a character).
  void ReactiveHolahop() { gameObject()->SetActive(true); }
};

}  // namespace game
