/*
 * Passes events from the body's animation clips on to the goat's behaviour, adding the bleat to a
 * jump.
 */
#include "game/rooms/farm/goat_eat_animation.h"

#include "game/frontend/sound_manager.h"
#include "game/rooms/farm/goat_behaviour.h"

namespace game {

void GoatEatAnimation::TriggerToWalk() {
  if (goatBehaviour) goatBehaviour->TriggerToResumeWalkAnimation();
}

void GoatEatAnimation::TriggerGoatMoveY() {
  // Hands over this body, not the goat's root, so the hop in y stays apart from the walk in x.
  if (goatBehaviour) goatBehaviour->TriggerGoatMoveY(gameObject());
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::keci, audioSource, false);
}

bool GoatEatAnimation::OnAnimationEvent(std::string_view name) {
  if (name == "TriggerToWalk") return TriggerToWalk(), true;
  if (name == "TriggerGoatMoveY") return TriggerGoatMoveY(), true;
  // Without a goat this name falls through and is reported as unhandled.
  if (name == "PlayAudioSource" && goatBehaviour) return goatBehaviour->PlayAudioSource(), true;
  return false;
}

}  // namespace game
