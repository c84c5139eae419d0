#pragma once
// The home page's sound and music switches, for the whole process. Props play
// their own audio source through Play; the home page's music goes through
// PlayMusic / PauseMusic.

namespace engine {
class AudioSource;
}

namespace game {

class AudioManager {
 public:
  // Both false until the home page reads them from the store.
  static bool isSoundOn;
  static bool isMusicOn;

  // Starts the source with the recording it has, when sound is on and it is not
  // already playing (a playing source is never restarted).
  static void Play(engine::AudioSource* audioSource);
  static void SetSound(bool isOn);  // stored under "IS_SOUND_ON"
  static void SetMusic(bool isOn);  // stored under "IS_MUSIC_ON"
  static void PlayMusic(engine::AudioSource* audioSource);
  static void PauseMusic(engine::AudioSource* audioSource);
};

}  // namespace game
