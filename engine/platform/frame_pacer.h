#pragma once
// Frame pacing without vsync: sleep to the next frame deadline of the target rate.

#include <cstdint>

namespace engine {

class FramePacer {
 public:
  explicit FramePacer(int targetFrameRate = 60);
  // A rate of 0 or less means: do not wait.
  void SetTargetFrameRate(int fps);
  // Waits for the next deadline and returns the real seconds since the previous call
  // (the first call returns one frame). A frame that overran starts a new schedule
  // rather than rushing the following ones.
  double WaitForNextFrame();

 private:
  double Now() const;
  double frequency_;
  double interval_ = 1.0 / 60;
  double deadline_ = -1;
  double last_ = -1;
};

}  // namespace engine
