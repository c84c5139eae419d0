#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/runtime.h"
#include "engine/storage/pref_store.h"
#include "game/frontend/sound_manager.h"
#include "game/helpers/audio_manager.h"

using namespace engine;
using game::AudioManager;
using game::SoundManager;
using game::SoundNames;

namespace {

AudioClipPtr Clip(const std::string& name) {
  return AudioClip::FromSamples(name, 44100, 1, std::vector<int16_t>(44100, 1000));
}

struct SoundFixture : ::testing::Test {
  PrefStore prefs{""};  // memory only
  Runtime runtime;
  SilentAudioBackend* device = nullptr;
  std::unique_ptr<AudioSystem> audio;
  Scene* scene = nullptr;
  SoundManager* table = nullptr;
  AudioSource* source = nullptr;

  void SetUp() override {
    PlayerPrefs::Bind(&prefs);
    auto backend = std::make_unique<SilentAudioBackend>();
    device = backend.get();
    audio = std::make_unique<AudioSystem>(std::move(backend));
    runtime.AddSystem(audio.get());
    pending = std::make_unique<Scene>("Main");
    scene = pending.get();
    table = scene->CreateObject("SoundManager")->AddComponent<SoundManager>();
    table->sounds = {{SoundNames::nesnedusme, Clip("landing"), false},
                     {SoundNames::mainTheme, Clip("theme"), true},
                     {SoundNames::keci, Clip("goat-a"), false},
                     {SoundNames::keci, Clip("goat-b"), false}};
    source = scene->CreateObject("Apple")->AddComponent<AudioSource>();
  }
  // Wakes the scene and runs its first frame (the table's start step).
  void Start() {
    runtime.ActivateScene(std::move(pending));
    runtime.Frame(1.0f / 60);
  }
  void TearDown() override {
    runtime.RemoveSystem(audio.get());
    PlayerPrefs::Bind(nullptr);
    AudioManager::isSoundOn = AudioManager::isMusicOn = false;
  }
  std::unique_ptr<Scene> pending;
};

TEST_F(SoundFixture, StartWritesAbsentSwitchesAsOnAndReadsStoredOnes) {
  struct Case {
    std::optional<int> sound, music;
    bool soundOn, musicOn;
  } cases[] = {{{}, {}, true, true}, {0, 1, false, true}, {1, 0, true, false}, {2, 2, false, false}};
  for (const Case& c : cases) {
    PrefStore store("");
    PlayerPrefs::Bind(&store);
    if (c.sound) store.SetInt("sound", *c.sound);
    if (c.music) store.SetInt("music", *c.music);
    Runtime rt;
    auto s = std::make_unique<Scene>("Main");
    auto* t = s->CreateObject("SoundManager")->AddComponent<SoundManager>();
    rt.ActivateScene(std::move(s));
    rt.Frame(1.0f / 60);
    EXPECT_EQ(SoundManager::instance, t);
    EXPECT_EQ(t->isSoundOn, c.soundOn);
    EXPECT_EQ(t->isMusicOn, c.musicOn);
    EXPECT_EQ(AudioManager::isSoundOn, c.soundOn);
    EXPECT_EQ(AudioManager::isMusicOn, c.musicOn);
    EXPECT_EQ(store.GetInt("sound", -1), c.sound.value_or(1));
    EXPECT_EQ(store.GetInt("music", -1), c.music.value_or(1));
  }
  PlayerPrefs::Bind(&prefs);
}

TEST_F(SoundFixture, PlaySoundFollowsTheSwitchesOfEachRow) {
  Start();
  // Looping with the effects off: the flag is set, nothing plays.
  table->isSoundOn = false;
  table->PlaySound(SoundNames::nesnedusme, source, true);
  EXPECT_TRUE(source->loop);
  EXPECT_FALSE(source->isPlaying());
  // Music obeys its own switch only.
  table->PlaySound(SoundNames::mainTheme, source, false);
  EXPECT_FALSE(source->loop);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip->name(), "theme");
  source->Stop();
  // Two rows of one name: both start, the second is the one heard.
  table->isSoundOn = true;
  table->PlaySound(SoundNames::keci, source);
  EXPECT_EQ(source->clip->name(), "goat-b");
  // A name without a row plays nothing.
  source->Stop();
  table->PlaySound(SoundNames::saat, source);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundFixture, AlternativeSoundsLeaveTheLoopFlagAloneWhenOff) {
  Start();
  table->isSoundOn = false;
  source->loop = false;
  table->PlayeAlternativeSounds(Clip("own"), source, true);
  EXPECT_FALSE(source->loop);
  EXPECT_FALSE(source->isPlaying());
  table->isSoundOn = true;
  table->PlayeAlternativeSounds(Clip("own"), source, true);
  EXPECT_TRUE(source->loop);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(SoundFixture, AudioManagerObeysTheTableSwitchesAndNeverRestartsAPlayingSource) {
  // The table hands what it read ("sound" absent: on) to AudioManager, so props that play
  // through AudioManager are heard in a game scene started without the home page.
  EXPECT_FALSE(AudioManager::isSoundOn);
  Start();
  EXPECT_TRUE(AudioManager::isSoundOn);
  EXPECT_TRUE(AudioManager::isMusicOn);
  EXPECT_EQ(prefs.GetInt("IS_SOUND_ON", -1), 1);
  source->clip = Clip("bounce");
  AudioManager::Play(source);
  audio->Flush();
  for (int i = 0; i < 10; ++i) runtime.Frame(1.0f / 60);
  AudioManager::Play(source);  // still playing: left alone
  audio->Flush();
  EXPECT_EQ(device->PlayCount("bounce"), 1);
  // Sound off on the home page is stored under both keys: the next game scene's table is silent too.
  AudioManager::SetSound(false);
  EXPECT_EQ(prefs.GetInt("IS_SOUND_ON", -1), 0);
  EXPECT_EQ(prefs.GetInt("sound", -1), 0);
  AudioSource* other = scene->CreateObject("Other")->AddComponent<AudioSource>();
  other->clip = Clip("bounce");
  AudioManager::Play(other);
  EXPECT_FALSE(other->isPlaying());
  // Music pauses and resumes; a missing source is ignored.
  AudioManager::SetMusic(true);
  EXPECT_EQ(prefs.GetInt("music", -1), 1);
  AudioManager::PauseMusic(source);
  EXPECT_FALSE(source->isPlaying());
  AudioManager::PlayMusic(source);
  EXPECT_TRUE(source->isPlaying());
  AudioManager::PlayMusic(nullptr);
  AudioManager::PauseMusic(nullptr);
}

TEST_F(SoundFixture, TogglesStoreTheirSwitch) {
  Start();
  table->SetSoundsOnOF();
  EXPECT_FALSE(table->isSoundOn);
  EXPECT_FALSE(AudioManager::isSoundOn);
  EXPECT_EQ(prefs.GetInt("sound", -1), 0);
  EXPECT_EQ(prefs.GetInt("IS_SOUND_ON", -1), 0);
  table->SetMusicOnOf();
  table->SetMusicOnOf();
  EXPECT_TRUE(table->isMusicOn);
  EXPECT_EQ(prefs.GetInt("music", -1), 1);
}

}  // namespace
