#pragma once
// The sound and music switches, for the whole process. Props play their own
// audio source through Play; the home page's music goes through PlayMusic /
// PauseMusic.
//
// One switch each, kept under two keys: the home page's "IS_SOUND_ON" /
// "IS_MUSIC_ON" and the sound table's "sound" / "music". Setting a switch writes
// both, and the game scene's sound table hands what it reads from "sound" /
// "music" to these switches at its start, so the home page's switch is the one
// the school obeys, also when the game starts straight in the game scene.

namespace engine {
class AudioSource;
}

namespace game {

class AudioManager {
 public:
  // Both false until the home page or the sound table sets them from the store.
  static bool isSoundOn;
  static bool isMusicOn;

  // Starts the source with the recording it has, when sound is on and it is not
  // already playing (a playing source is never restarted).
  static void Play(engine::AudioSource* audioSource);
  static void SetSound(bool isOn);  // stored under "IS_SOUND_ON" and "sound"
  static void SetMusic(bool isOn);  // stored under "IS_MUSIC_ON" and "music"
  // The switches the sound table read from "sound" / "music", also stored under
  // "IS_SOUND_ON" / "IS_MUSIC_ON" (the table's keys are left as they were).
  static void FollowSoundTable(bool soundOn, bool musicOn);
  static void PlayMusic(engine::AudioSource* audioSource);
  static void PauseMusic(engine::AudioSource* audioSource);
};

}  // namespace game
