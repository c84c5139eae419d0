#pragma once
// A fruit slice (a limited-position prop whose name contains "Piece"): held to a
// child's head the mouth opens; let go there, the child eats it and it hides.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {
class AudioSource;
}

namespace game {

class MouthBehaviour;

class PieceBehaviour : public engine::ComponentBase<PieceBehaviour> {
 public:
  static constexpr const char* kTypeName = "PieceBehaviour";

  MouthBehaviour* mouthBehaviour = nullptr;  // the head the slice touches
  bool isCollideWithMouth = false;
  engine::AudioSource* audioSource = nullptr;  // the slice's own, found at start
  engine::AudioClipPtr fruitEatSound;

  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

  // Let go (called on its way home): over a head it is eaten.
  void OnReleased();

 private:
  void PlayEatSound();
};

}  // namespace game
