/*
 * Follows a glass from filled to drunk. CarafeBehaviour sets isFull; contact with a head then
 * empties the glass and starts the mouth's eating movement, which ends when the glass leaves.
 */
#include "game/rooms/farm/glass_behaviour.h"

#include "engine/animation/animator.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "game/characters/mouth_behaviour.h"
#include "game/frontend/sound_manager.h"
#include "game/helpers/constants.h"
#include "game/saved/player_prefs_utils.h"

namespace game {

void GlassBehaviour::Start() {
  // Must come before the saved fill is shown, or SetTrigger would have no animator to pass it to.
  glassAnimator = gameObject()->GetComponent<engine::Animator>();
  if (PlayerPrefsUtils::IS_GLASS_FULL() && !isMilk) {
    SetTrigger(Constants::TRIGGER_GLASS_FILL);
    isFull = true;
  }
}

void GlassBehaviour::SetTrigger(std::string_view name) {
  if (glassAnimator) glassAnimator->SetTrigger(name);
}

void GlassBehaviour::OnTriggerEnter2D(engine::Collider2D& other) { StartDrinkAnimation(other); }

void GlassBehaviour::StartDrinkAnimation(engine::Collider2D& collision) {
  if (collision.gameObject()->name != kHeadName || !isFull) return;
  SetTrigger(Constants::TRIGGER_GLASS_POUR);
  // Kept so that the exit stops the same mouth that was started here; a head without one still
  // empties the glass.
  mouthBehaviour = collision.gameObject()->GetComponent<MouthBehaviour>();
  if (mouthBehaviour) mouthBehaviour->TriggerEatAnimation();
  isCollideWithMouth = true;
  isFull = false;
  PlayerPrefsUtils::SetIS_GLASS_FULL(false);
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::suicilme, audioSource, false);
}

void GlassBehaviour::OnTriggerExit2D(engine::Collider2D& other) {
  // The flag is set only by drinking, so leaving a head after touching it with an empty glass
  // stops nothing.
  if (other.gameObject()->name != kHeadName || !isCollideWithMouth) return;
  if (mouthBehaviour) mouthBehaviour->StopEatAnimation();
  isCollideWithMouth = false;
  mouthBehaviour = nullptr;
}

}  // namespace game
