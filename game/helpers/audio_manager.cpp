/*
 * Holds the two switches in memory and copies each change to the preferences. Playing looks only
 * at the memory flags, so a value changed directly in the store has no effect until one of the
 * setters or FollowSoundTable runs.
 */
#include "game/helpers/audio_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/storage/pref_store.h"
#include "game/saved/player_prefs_utils.h"

namespace game {

bool AudioManager::isSoundOn = false;
bool AudioManager::isMusicOn = false;

void AudioManager::Play(engine::AudioSource* audioSource) {
  if (isSoundOn && audioSource && !audioSource->isPlaying()) audioSource->Play();
}

void AudioManager::SetSound(bool isOn) {
  isSoundOn = isOn;
  PlayerPrefsUtils::SetIS_SOUND_ON(isOn);
  engine::PlayerPrefs::SetInt(std::string(PrefKeys::sound), isOn ? 1 : 0);
}

void AudioManager::SetMusic(bool isOn) {
  isMusicOn = isOn;
  PlayerPrefsUtils::SetIS_MUSIC_ON(isOn);
  engine::PlayerPrefs::SetInt(std::string(PrefKeys::music), isOn ? 1 : 0);
}

void AudioManager::FollowSoundTable(bool soundOn, bool musicOn) {
  isSoundOn = soundOn;
  isMusicOn = musicOn;
  PlayerPrefsUtils::SetIS_SOUND_ON(soundOn);
  PlayerPrefsUtils::SetIS_MUSIC_ON(musicOn);
}

void AudioManager::PlayMusic(engine::AudioSource* audioSource) {
  // Unlike Play, this does not check whether the source is already playing.
  if (isMusicOn && audioSource) audioSource->Play();
}

void AudioManager::PauseMusic(engine::AudioSource* audioSource) {
  // Ignores the switch on purpose of order: after SetMusic(false), which touches no source, the
  // music must still be pausable.
  if (audioSource) audioSource->Pause();
}

}  // namespace game
