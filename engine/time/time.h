#pragma once
// The frame clock, read by game code as Time::deltaTime() and friends.

#include <cstdint>

namespace engine {

struct FrameClock {
  double time = 0;           // scaled game time since the loop began
  double unscaledTime = 0;   // real frame time since the loop began
  float deltaTime = 0;       // scaled duration of this frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  int64_t frameCount = 0;
  int targetFrameRate = 60;
  // A frame never counts for more than this, so a stall does not teleport props.
  float maximumDeltaTime = 1.0f / 3.0f;
};

class Time {
 public:
  static float deltaTime() { return clock_->deltaTime; }
  static float unscaledDeltaTime() { return clock_->unscaledDeltaTime; }
  static float fixedDeltaTime() { return clock_->fixedDeltaTime; }
  static double time() { return clock_->time; }
  static double unscaledTime() { return clock_->unscaledTime; }
  static float timeScale() { return clock_->timeScale; }
  static void SetTimeScale(float s) { clock_->timeScale = s < 0 ? 0 : s; }
  static int64_t frameCount() { return clock_->frameCount; }
  static int targetFrameRate() { return clock_->targetFrameRate; }
  static void SetTargetFrameRate(int fps) { clock_->targetFrameRate = fps; }

  static FrameClock& clock() { return *clock_; }
  // The runtime points this at its own clock; a default clock serves before that.
  static void Bind(FrameClock* c);

 private:
  static FrameClock* clock_;
};

}  // namespace engine
