/*
 * Keeps the music room's loops in step by running them together and using volume to choose which
 * are heard. Seats report through SetAudioSourceState, and numberOfInstrument counts those
 * reports: leaving zero starts the whole list, returning to zero stops it. Each start therefore
 * needs one matching stop.
 */
#include "game/characters/instrument_sounds_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/helpers/audio_manager.h"

namespace game {

void InstrumentSoundsController::Awake() {
  if (Instance && Instance != this)
    engine::Log::Warning("a second music room band \"", gameObject()->Path(), "\" takes the place of \"",
                         Instance->gameObject()->Path(), "\"");
  Instance = this;
}

void InstrumentSoundsController::OnDestroy() {
  // A band already replaced by a newer one must not clear the newer one's pointer.
  if (Instance == this) Instance = nullptr;
}

void InstrumentSoundsController::SetAudioSourceState(bool isPlay, engine::AudioSource* audioSource) {
  if (isPlay)
    PlayAudioSource(audioSource);
  else
    StopAudioSource(audioSource);
}

void InstrumentSoundsController::PlayAudioSource(engine::AudioSource* audioSource) {
  // This comes before the volume is raised, because starting the band mutes each loop, the first
  // musician's included. Two musicians take the count 0, 1, 2, and just the first step starts the
  // loops.
  if (numberOfInstrument == 0) StartToPlayAllSounds();
  if (audioSource) audioSource->volume = 1;
  ++numberOfInstrument;
}

void InstrumentSoundsController::StopAudioSource(engine::AudioSource* audioSource) {
  if (numberOfInstrument <= 0) {
    // More leaving than sat down: counting on below zero would keep the next
    // musician's band from starting.
    engine::Log::Warning("music room: a musician left with none counted; the band stays stopped");
    numberOfInstrument = 0;
  } else if (--numberOfInstrument == 0) {
    StopAllSounds();
  }
  if (audioSource) audioSource->volume = 0;
}

void InstrumentSoundsController::StartToPlayAllSounds() {
  for (engine::AudioSource* source : audioSourcesAll) {
    if (!source) continue;
    AudioManager::Play(source);  // one already playing keeps its place in time
    source->volume = 0;
  }
}

void InstrumentSoundsController::StopAllSounds() {
  for (engine::AudioSource* source : audioSourcesAll)
    if (source) source->Stop();
}

}  // namespace game
