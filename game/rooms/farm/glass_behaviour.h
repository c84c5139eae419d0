#pragma once
// A glass of the farm's table ("GlassMilk" or "GlassWater"): filled by a carried carafe;
// brought full to a character's head ("kafa") it is drunk, with the eating movement.
// Only the water glass's fullness is kept ("IS_GLASS_FULL"); the milk glass starts empty.

#include <string_view>

#include "engine/core/component.h"

namespace engine {
class Animator;
class AudioSource;
class Collider2D;
}  // namespace engine

namespace game {

class MouthBehaviour;

class GlassBehaviour : public engine::ComponentBase<GlassBehaviour> {
 public:
  static constexpr const char* kTypeName = "GlassBehaviour";
  static constexpr std::string_view kHeadName = "kafa";

  bool isFull = false;
  bool isMilk = false;
  MouthBehaviour* mouthBehaviour = nullptr;  // the head being served
  bool isCollideWithMouth = false;           // drunk at a head it has not left yet
  engine::AudioSource* audioSource = nullptr;
  engine::Animator* glassAnimator = nullptr;  // its own, taken at creation

  // The water glass comes back full as saved.
  void Start() override;

  // Drunk, when full, at the head `collision`.
  void StartDrinkAnimation(engine::Collider2D& collision);
  void SetTrigger(std::string_view name);

  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace game
