/*
 * Switches a music seat between empty and played: the loose instruments, the musician's notes, the
 * seat's loop in the band and, for the drum seat, the drum kit's animation. SetInstrumentState
 * reports to the band on each call, so sitting and leaving must alternate for the band's count to
 * hold.
 */
#include "game/characters/music_seat_controller.h"

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/instrument_sounds_controller.h"
#include "game/frontend/sound_manager.h"
#include "game/helpers/constants.h"

namespace game {

void MusicSeatController::SetInstrumentState(bool setState, engine::SceneObject* characterTransform) {
  for (engine::SceneObject* instrument : instruments)
    if (instrument) instrument->SetActive(setState);

  // A null character, or one without CharacterBehaviour, skips the notes, but the loop is still
  // switched.
  if (auto* c = characterTransform ? characterTransform->GetComponent<CharacterBehaviour>() : nullptr) {
    for (engine::ParticleSystem* notes : {c->noteParticleRight, c->noteParticleLeft}) {
      if (!notes) continue;
      if (setState)
        notes->Stop();
      else
        notes->Play();
    }
  }

  if (instrumentAudioSource) {
    if (InstrumentSoundsController* band = InstrumentSoundsController::Instance)
      band->SetAudioSourceState(!setState, instrumentAudioSource);
    else
      engine::Log::Warning("music seat \"", gameObject()->name, "\": the scene has no band to play its loop");
  }

  if (gameObject()->name == Constants::NAME_SEAT_BATERI && !setState) {
    engine::Scene* scene = gameObject()->scene();
    engine::SceneObject* drum = scene ? scene->FindByName(Constants::NAME_BATERI) : nullptr;
    auto* animator = drum ? drum->GetComponent<engine::Animator>() : nullptr;
    if (!animator) {
      engine::Log::Warning("\"", gameObject()->name, "\": no animated \"", Constants::NAME_BATERI, "\" to play");
      return;
    }
    animator->SetTrigger(Constants::TRIGGER_BATERI);
    animator->SetBool(Constants::BOOL_IS_SETTLED_TO_HOLDER, true);
  }
}

void MusicSeatController::PlaySeatSound() {
  if (!instrumentAudioSource) return;
  // Looping is switched on without a restart, which keeps the loop's place in time with the other
  // seats.
  if (instrumentAudioSource->isPlaying()) {
    instrumentAudioSource->loop = true;
    return;
  }
  if (SoundManager::instance) SoundManager::instance->PlaySound(soundNames, instrumentAudioSource, true);
}

}  // namespace game
