#include "game/frontend/sound_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/storage/pref_store.h"

namespace game {

namespace {
constexpr const char* kSoundKey = "sound";
constexpr const char* kMusicKey = "music";
}  // namespace

SoundManager* SoundManager::instance = nullptr;

void SoundManager::Start() {
  instance = this;
  if (engine::PlayerPrefs::HasKey(kSoundKey)) {
    isSoundOn = engine::PlayerPrefs::GetInt(kSoundKey) == 1;
  } else {
    engine::PlayerPrefs::SetInt(kSoundKey, 1);
  }
  if (!engine::PlayerPrefs::HasKey(kMusicKey)) {
    engine::PlayerPrefs::SetInt(kMusicKey, 1);
  } else {
    isMusicOn = engine::PlayerPrefs::GetInt(kMusicKey) == 1;
  }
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
  if (!isSoundOn || !audioSource) return;
  audioSource->loop = looping;
  audioSource->clip = std::move(audioClip);
  audioSource->Play();
}

void SoundManager::SetSoundsOnOF() {
  isSoundOn = !isSoundOn;
  engine::PlayerPrefs::SetInt(kSoundKey, isSoundOn ? 1 : 0);
}

void SoundManager::SetMusicOnOf() {
  isMusicOn = !isMusicOn;
  engine::PlayerPrefs::SetInt(kMusicKey, isMusicOn ? 1 : 0);
}

}  // namespace game
