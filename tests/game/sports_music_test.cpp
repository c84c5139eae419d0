// The sports corner's shot odds and launch, and the music room's band, on components
// made in a bare runtime (no scene file needed).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/characters/basketball_behaviour.h"
#include "game/characters/instrument_sounds_controller.h"
#include "game/helpers/audio_manager.h"

using namespace game;

namespace {

// Each draw is sorted by the flight time it leaves in timeTillHit, and the share of high arcs is
// compared with the table. For a share of 0.6 the standard deviation over 10,000 draws is about
// 0.005, so the 0.01 tolerance is roughly two deviations; the fixed seeds keep the result
// repeatable.
TEST(ShotOdds, HighArcShareOfTenThousandDrawsFollowsTheSpot) {
  struct Case {
    int spot;
    double highShare;
  };
  // The share grows by 0.1 a spot from 0.6 and stays at 1.0 from spot 4 on; spot 7 checks that
  // cap.
  const Case cases[] = {{0, 0.6}, {1, 0.7}, {2, 0.8}, {3, 0.9}, {4, 1.0}, {7, 1.0}};
  BasketballBehaviour ball;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spot);
    engine::Random::InitState(1234 + c.spot);
    int high = 0;
    for (int i = 0; i < 10000; ++i) {
      ball.GenerateSuccessPercantageWithPointIndex(c.spot);
      // The two ranges leave a gap between 1.1 and 1.25 s, so a draw that lands there belongs to
      // neither and stops the test.
      const bool isHigh = ball.timeTillHit >= 1.25f && ball.timeTillHit <= 2.0f;
      const bool isFlat = ball.timeTillHit >= 0.7f && ball.timeTillHit <= 1.1f;
      ASSERT_TRUE(isHigh || isFlat) << ball.timeTillHit;
      high += isHigh;
    }
    EXPECT_NEAR(high / 10000.0, c.highShare, 0.01);
  }
}

TEST(ShotOdds, LaunchReachesTheTargetInTheDrawnTime) {
  struct Case {
    engine::Vector2 from, to;
    float t;
  };
  // Left and right of the hoop, and straight below it (no horizontal distance at all).
  const Case cases[] = {{{0, 0}, {7, 4}, 1.6f}, {{3, -2}, {-1, 1}, 0.8f}, {{2, -3}, {2, 2}, 1.25f}};
  for (const Case& c : cases) {
    const engine::Vector2 v = BasketballBehaviour::LaunchVelocity(c.from, c.to, c.t);
    const float x = c.from.x + v.x * c.t;
    // Height under gravity of 9.81. In the third case the rise is 5 in 1.25 s and gravity takes
    // about 7.66, so v.y has to be near 10.13 while v.x is 0.
    const float y = c.from.y + v.y * c.t - 0.5f * 9.81f * c.t * c.t;
    EXPECT_NEAR(x, c.to.x, 1e-4);
    EXPECT_NEAR(y, c.to.y, 1e-4);
  }
}

// Six seats' loops on the silent device.
class BandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<engine::SilentAudioBackend>();
    // Kept before the move, because audio_ owns the backend from then on.
    silent_ = backend.get();
    audio_ = std::make_unique<engine::AudioSystem>(std::move(backend));
    runtime_.AddSystem(audio_.get());
    auto owned = std::make_unique<engine::Scene>("Band");
    scene_ = owned.get();
    runtime_.ActivateScene(std::move(owned));
    band_ = scene_->CreateObject("InstrumentSounds")->AddComponent<InstrumentSoundsController>();
    std::vector<int16_t> tone(44100 * 2, 1000);  // two seconds, enough to loop
    for (int i = 0; i < 6; ++i) {
      auto* source = scene_->CreateObject("Seat" + std::to_string(i))->AddComponent<engine::AudioSource>();
      source->clip = engine::AudioClip::FromSamples("loop" + std::to_string(i), 44100, 1, tone);
      source->loop = true;
      band_->audioSourcesAll.push_back(source);
    }
    Frames(1);
    // The switch is static and outlives the test, so its value is saved here and put back in
    // TearDown.
    wasOn_ = AudioManager::isSoundOn;
    AudioManager::isSoundOn = true;
  }
  void TearDown() override {
    AudioManager::isSoundOn = wasOn_;
    // audio_ is declared after runtime_ and so is destroyed first; the runtime must let go of its
    // pointer before that.
    runtime_.RemoveSystem(audio_.get());
  }
  engine::AudioSource* Seat(int i) { return band_->audioSourcesAll[i]; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime_.Frame(1.0f / 60);
  }

  engine::Runtime runtime_;
  engine::SilentAudioBackend* silent_ = nullptr;
  std::unique_ptr<engine::AudioSystem> audio_;
  engine::Scene* scene_ = nullptr;
  InstrumentSoundsController* band_ = nullptr;
  bool wasOn_ = false;
};

TEST_F(BandTest, MusiciansComeAndGoInStep) {
  band_->PlayAudioSource(Seat(0));
  Frames(1);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(Seat(i)->isPlaying()) << i;
    // The first musician starts all six loops at once, with the five empty seats at volume 0.
    EXPECT_FLOAT_EQ(Seat(i)->volume, i == 0 ? 1 : 0) << i;
  }
  // 1.5 s, inside the two-second loop: a loop started only when seat 3 joins would be at a
  // different position from seat 0's.
  Frames(90);
  band_->PlayAudioSource(Seat(3));
  Frames(1);
  EXPECT_EQ(band_->numberOfInstrument, 2);
  EXPECT_FLOAT_EQ(Seat(3)->volume, 1);
  EXPECT_DOUBLE_EQ(silent_->Position(Seat(3)->voice()), silent_->Position(Seat(0)->voice()));

  band_->StopAudioSource(Seat(0));  // one of two leaves: only its loop is muted
  Frames(1);
  EXPECT_FLOAT_EQ(Seat(0)->volume, 0);
  EXPECT_FLOAT_EQ(Seat(3)->volume, 1);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Seat(i)->isPlaying()) << i;

  band_->StopAudioSource(Seat(3));  // the last leaves: everything stops
  Frames(1);
  EXPECT_EQ(band_->numberOfInstrument, 0);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(Seat(i)->isPlaying()) << i;
}

TEST_F(BandTest, SoundOffStartsNothingAndAnExtraLeavingDoesNotBlockTheNextBand) {
  AudioManager::isSoundOn = false;
  band_->PlayAudioSource(Seat(1));
  Frames(1);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(Seat(i)->isPlaying()) << i;
  // The seat's volume is raised even though nothing plays.
  EXPECT_FLOAT_EQ(Seat(1)->volume, 1);
  band_->StopAudioSource(Seat(1));
  band_->StopAudioSource(Seat(1));  // one leaving too many
  // The count stops at 0. At -1, the next arrival would only bring it back to 0 instead of
  // counting as the first musician.
  EXPECT_EQ(band_->numberOfInstrument, 0);
  AudioManager::isSoundOn = true;
  band_->PlayAudioSource(Seat(2));
  Frames(1);
  EXPECT_TRUE(Seat(2)->isPlaying());
}

}  // namespace
