#pragma once
// The first-use tutorial: one pointing hand at the bus button, then one at the
// bus's children; picking up any child ends it for good ("BOOL_TUTORIAL_IS_DONE" = 1).
// Only "done" is stored: a restart before that begins again with the first hand.

#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace game {

class TutorialController : public engine::ComponentBase<TutorialController> {
 public:
  static constexpr const char* kTypeName = "TutorialController";

  // The tutorial of the scene, set at creation; null once it is destroyed.
  static inline TutorialController* Instance = nullptr;

  engine::SceneObject* tutorialHand1 = nullptr;  // points at the bus button
  engine::SceneObject* tutorialHand2 = nullptr;  // points at the bus's children

  void Awake() override;
  void OnDestroy() override;
  // Stores 0 when the key is absent; shows the first hand while the tutorial is not done.
  void Start() override;

  void SetStateTutorialFirstAnim(bool state);
  void SetStateTutorialSecondAnim(bool state);
  // The stored value is 0 or absent.
  static bool IsTutorialNotDone();
};

}  // namespace game
