#pragma once
// A button that acts only after a finger has held it for REQUIRED_SECONDS_TO_RESET,
// so a small child cannot set it off by a tap: a ring round it empties as the hold
// goes on, and lifting early refills it and does nothing.

#include "engine/ui/ui_image.h"

namespace game {

class HeldButtonGate {
 public:
  // A finger went down (true) or lifted (false): the ring full, the time back to 0.
  void SetHolding(bool holding, engine::UIImage* ring);
  // Adds a frame of `seconds` while held and empties the ring; true on the frame the
  // hold is complete, which lets go of the gate and fills the ring again.
  bool Advance(double seconds, engine::UIImage* ring);

  bool holding() const { return holding_; }
  double heldSeconds() const { return heldSeconds_; }

 private:
  bool holding_ = false;
  // Summed in double: 120 frames of 1/60 s add up to 1.9999988 in float, a frame short of the hold.
  double heldSeconds_ = 0;
};

}  // namespace game
