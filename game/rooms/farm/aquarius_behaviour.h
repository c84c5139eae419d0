#pragma once
// The farm's milk container ("Aquarius"), on its child 1 with a trigger of its own:
// let go while it touches the goat it fills with milk; touching the empty milk carafe
// resting somewhere, it pours the milk in. The goat waits while the carried container
// touches it. Its fullness is kept under "IS_AQUARIUS_FULL".

#include "engine/core/component.h"

namespace engine {
class Animator;
class AudioSource;
class Collider2D;
class SceneObject;
}  // namespace engine

namespace game {

class AquariusBehaviour : public engine::ComponentBase<AquariusBehaviour> {
 public:
  static constexpr const char* kTypeName = "AquariusBehaviour";
  static constexpr std::string_view kGoatBodyName = "GoatRigging";

  engine::AudioSource* audioSource = nullptr;
  engine::Animator* aquariusAnimator = nullptr;
  engine::SceneObject* collidedTransform = nullptr;  // the goat it touches while carried
  bool isFull = false;
  bool isCollideWithGoat = false;

  // Full as saved.
  void Start() override;

  // A finger picks the container up.
  void AquariusOnHeld();
  // A finger lets the container go: filled when it touches the goat.
  void TriggerFillAnim();
  // Pours into the milk carafe `collision` when that one is empty and resting.
  void FillCarafe(engine::Collider2D& collision);

  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

 private:
  bool IsCarried() const;
  void SetTrigger(std::string_view name);
  void ResumeGoat();
};

}  // namespace game
