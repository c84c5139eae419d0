/*
 * Holds a loop to a target rate by waiting for a moving deadline, and measures the real time
 * between calls with SDL's performance counter.
 */
#include "engine/platform/frame_pacer.h"

#include <SDL.h>

namespace engine {

FramePacer::FramePacer(int targetFrameRate) : frequency_(static_cast<double>(SDL_GetPerformanceFrequency())) {
  SetTargetFrameRate(targetFrameRate);
}

void FramePacer::SetTargetFrameRate(int fps) { interval_ = fps > 0 ? 1.0 / fps : 0.0; }

double FramePacer::Now() const { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency_; }

double FramePacer::WaitForNextFrame() {
  double now = Now();
  if (last_ < 0) {
    last_ = now;
    deadline_ = now + interval_;
    return interval_ > 0 ? interval_ : 1.0 / 60;
  }
  if (interval_ > 0) {
    // With 10 ms remaining this asks for 8 ms of sleep (8.5 cut down), leaving about 2 ms to the
    // loop below.
    double remaining = deadline_ - now;
    // Sleep the bulk (SDL_Delay may oversleep by about a millisecond), spin the rest.
    if (remaining > 0.002) SDL_Delay(static_cast<Uint32>((remaining - 0.0015) * 1000.0));
    while ((now = Now()) < deadline_) {
    }
    deadline_ += interval_;
    // At 50 fps, waking 5 ms late leaves the next deadline 15 ms away, so small delays don't add
    // up; 25 ms late restarts at a full 20 ms.
    if (now >= deadline_) deadline_ = now + interval_;
  }
  double delta = now - last_;
  last_ = now;
  return delta;
}

}  // namespace engine
