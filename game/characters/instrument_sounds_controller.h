#pragma once
// The music room's band, one per scene: every seat's loop starts at once, silent,
// with the first musician, so the loops stay in step; each seat's loop is audible
// while its musician plays, and all stop with the last one.

#include <vector>

#include "engine/core/component.h"

namespace engine {
class AudioSource;
}

namespace game {

class InstrumentSoundsController : public engine::ComponentBase<InstrumentSoundsController> {
 public:
  static constexpr const char* kTypeName = "InstrumentSoundsController";

  // The scene's band: set at creation, cleared when it goes.
  static inline InstrumentSoundsController* Instance = nullptr;

  std::vector<engine::AudioSource*> audioSourcesAll;  // every music seat's loop, in order
  int numberOfInstrument = 0;                         // loops audible now

  void Awake() override;
  void OnDestroy() override;

  // PlayAudioSource when `isPlay`, else StopAudioSource.
  void SetAudioSourceState(bool isPlay, engine::AudioSource* audioSource);
  // A musician sat down: the first starts the band; `audioSource` becomes audible.
  void PlayAudioSource(engine::AudioSource* audioSource);
  // A musician left: `audioSource` is muted; the last one stops the band.
  void StopAudioSource(engine::AudioSource* audioSource);
  // Starts every loop that is not playing yet, each silent.
  void StartToPlayAllSounds();
  void StopAllSounds();
};

}  // namespace game
