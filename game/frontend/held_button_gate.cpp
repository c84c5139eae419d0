/*
 * Times a hold frame by frame and shows the remaining part on a ring. The ring is passed in on
 * each call and may be null, in which case only the timing runs.
 */
#include "game/frontend/held_button_gate.h"

#include <cmath>

#include "game/helpers/constants.h"

namespace game {

namespace {

void Fill(engine::UIImage* ring, float amount) {
  if (ring) ring->fillAmount = amount;
}

}  // namespace

void HeldButtonGate::SetHolding(bool holding, engine::UIImage* ring) {
  Fill(ring, 1);
  heldSeconds_ = 0;
  holding_ = holding;
}

bool HeldButtonGate::Advance(double seconds, engine::UIImage* ring) {
  if (!holding_) return false;
  heldSeconds_ += seconds;
  const float held = static_cast<float>(std::fmod(heldSeconds_, 60.0));
  if (held < Constants::REQUIRED_SECONDS_TO_RESET) {
    // Halfway through the required time the ring stands at 0.5.
    Fill(ring, 1 - held / Constants::REQUIRED_SECONDS_TO_RESET);
    return false;
  }
  SetHolding(false, ring);
  return true;
}

}  // namespace game
