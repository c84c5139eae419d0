#pragma once
// The sports hall's hula hoop (a prop named "Hulahop"), one per scene. Dropped on a
// free child's hand it is hidden and the child spins it; a finger on the spinning
// child takes the hoop back (the drag loop). The child spinning it is kept under
// "HULAHOP_CHARACTER", so a restart shows that child spinning the hoop again.

#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/time/routine.h"

namespace engine {
class AudioSource;
class Collider2D;
}  // namespace engine

namespace game {

class CharacterBehaviour;

class HulahopBehaviour : public engine::ComponentBase<HulahopBehaviour> {
 public:
  static constexpr const char* kTypeName = "HulahopBehaviour";

  // The scene's hoop: set at creation, cleared when it goes.
  static inline HulahopBehaviour* Instance = nullptr;

  CharacterBehaviour* characterBehaviour = nullptr;  // the child whose hand the hoop touches
  bool isCollideWithCaracter = false;
  engine::AudioSource* audioSource = nullptr;
  engine::AudioClipPtr holohopSound;  // the source's clip; whether it plays is the source's own setting

  void Awake() override;
  // The child saved as spinning the hoop spins it again.
  void Start() override;
  void OnDestroy() override;

  // Let go by a finger and about to go home: on a free child's hand the child spins it
  // and the hoop hides (it goes home hidden).
  void OnReleased();
  // The name of a hand: "NAME_HAND_LEFT" or "NAME_HAND_RIGHT".
  static bool CheckIsCollideWithHand(std::string_view collidedObjectName);
  // Shows the hoop again (a finger took it from a child): nobody spins it now.
  void ReactiveHolahop();

  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

 private:
  engine::Routine PutOnSavedWearer(CharacterBehaviour* wearer);

  int handsTouched_ = 0;  // hands of characterBehaviour the hoop touches now
};

}  // namespace game
