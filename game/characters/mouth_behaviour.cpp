/*
 * Drives the eating animation and the chewing sound from calls made by food and drink. Touching
 * sets a held flag and a one-time trigger, eating sets a second trigger, and leaving clears the
 * flag.
 */
#include "game/characters/mouth_behaviour.h"

#include "engine/animation/animator.h"
#include "engine/core/scene_object.h"
#include "game/helpers/audio_manager.h"
#include "game/helpers/constants.h"

namespace game {

bool MouthBehaviour::SideHeadShown() const { return sideHead && sideHead->activeInHierarchy(); }

void MouthBehaviour::TriggerEatAnimation() {
  if (!characterAnimator) return;
  if (!SideHeadShown()) characterAnimator->SetTrigger(Constants::TRIGGER_EAT_PART_1);
  // Set even while the side head is shown, when the trigger is skipped.
  characterAnimator->SetBool(Constants::BOOL_MOUTH_IS_COLLIDE, true);
}

void MouthBehaviour::TriggerEatAnimation2() {
  if (characterAnimator && !SideHeadShown()) characterAnimator->SetTrigger(Constants::TRIGGER_EAT_PART_2);
  if (eatSound) AudioManager::Play(eatSound);
}

void MouthBehaviour::StopEatAnimation() {
  if (characterAnimator) characterAnimator->SetBool(Constants::BOOL_MOUTH_IS_COLLIDE, false);
}

}  // namespace game
