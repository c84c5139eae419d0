#pragma once
// The sound table of the game scene: named rows, each a recording that obeys
// the effects switch ("sound") or the music switch ("music"). Its switches are
// AudioManager's (game/helpers/audio_manager.h): it hands them over at its start
// and its toggles go through AudioManager.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "game/helpers/sound_names.h"

namespace engine {
class AudioSource;
}

namespace game {

// One row of the table, set in the scene.
struct Sound {
  SoundNames Name = SoundNames::ahsaptiksesi;
  engine::AudioClipPtr audioClip;
  bool isMusic = false;
};

class SoundManager : public engine::ComponentBase<SoundManager> {
 public:
  static constexpr const char* kTypeName = "SoundManager";
  // The scene's table, set at its before-first-frame step.
  static SoundManager* instance;

  bool isSoundOn = true;
  bool isMusicOn = true;
  std::vector<Sound> sounds;

  // Sets the loop flag, then starts every row of that name whose switch is on
  // (the last one started is the one heard). A name without a row plays nothing.
  void PlaySound(SoundNames filename, engine::AudioSource* source, bool looping = false);
  // A prop's own recording, when effects are on; otherwise nothing at all.
  void PlayeAlternativeSounds(engine::AudioClipPtr audioClip, engine::AudioSource* audioSource, bool looping = false);
  void SetSoundsOnOF();
  void SetMusicOnOf();

  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
