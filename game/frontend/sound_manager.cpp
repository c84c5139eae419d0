/*
 * Plays recordings by name through the caller's audio source, subject to an effects switch and a
 * music switch. Start loads both from the stored preferences, writes 1 for a missing one and hands
 * them to AudioManager. The toggles flip the flag here first and then pass the new value on, which
 * keeps the two in step.
 */
#include "game/frontend/sound_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/storage/pref_store.h"
#include "game/helpers/audio_manager.h"

namespace game {

namespace {
constexpr const char* kSoundKey = "sound";
constexpr const char* kMusicKey = "music";
}  // namespace

SoundManager* SoundManager::instance = nullptr;

void SoundManager::Start() {
  instance = this;
  if (engine::PlayerPrefs::HasKey(kSoundKey)) {
    // Only a stored 1 means on. A missing key leaves the flag at its default of true, matching the
    // 1 written below.
    isSoundOn = engine::PlayerPrefs::GetInt(kSoundKey) == 1;
  } else {
    engine::PlayerPrefs::SetInt(kSoundKey, 1);
  }
  if (!engine::PlayerPrefs::HasKey(kMusicKey)) {
    engine::PlayerPrefs::SetInt(kMusicKey, 1);
  } else {
    isMusicOn = engine::PlayerPrefs::GetInt(kMusicKey) == 1;
  }
  // Props that play through AudioManager obey the same switches as the table.
  AudioManager::FollowSoundTable(isSoundOn, isMusicOn);
}

void SoundManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SoundManager::PlaySound(SoundNames filename, engine::AudioSource* source, bool looping) {
  if (!source) return;
  source->loop = looping;
  for (const Sound& row : sounds) {
    if (row.Name != filename) continue;
    if (row.isMusic ? isMusicOn : isSoundOn) {
      source->clip = row.audioClip;
      source->Play();
    }
  }
}

void SoundManager::PlayeAlternativeSounds(engine::AudioClipPtr audioClip, engine::AudioSource* audioSource,
                                          bool looping) {
  // Checked before the source is changed, so with effects off its loop flag and clip stay as they
  // were; PlaySound sets the loop flag before it looks at the switches.
  if (!isSoundOn || !audioSource) return;
  audioSource->loop = looping;
  audioSource->clip = std::move(audioClip);
  audioSource->Play();
}

void SoundManager::SetSoundsOnOF() {
  isSoundOn = !isSoundOn;
  AudioManager::SetSound(isSoundOn);
}

void SoundManager::SetMusicOnOf() {
  isMusicOn = !isMusicOn;
  AudioManager::SetMusic(isMusicOn);
}

}  // namespace game
