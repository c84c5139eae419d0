#pragma once
// The head of a character (named "kafa"): reacts to food and drink brought to it.
// Food pieces and glasses find it by that name and call it.

#include "engine/core/component.h"

namespace engine {
class Animator;
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

class MouthBehaviour : public engine::ComponentBase<MouthBehaviour> {
 public:
  static constexpr const char* kTypeName = "MouthBehaviour";

  engine::Animator* characterAnimator = nullptr;  // the owning character's animator
  engine::AudioSource* eatSound = nullptr;        // the chewing sound
  engine::SceneObject* sideHead = nullptr;        // while shown, the eating triggers stay unset

  // Food or drink touches the head: the mouth opens.
  void TriggerEatAnimation();
  // The food was let go at the head and is eaten: chews and plays eatSound.
  void TriggerEatAnimation2();
  // The food left the head.
  void StopEatAnimation();

 private:
  bool SideHeadShown() const;
};

}  // namespace game
