#pragma once
// The lost-and-found box of the home page's settings: held for two seconds, as the
// reset is, it brings every prop thrown in the bin back home (lost_and_found.h),
// then pops and chimes. While a finger is on it the settings stay open.

#include <string_view>

#include "engine/core/component.h"
#include "engine/ui/ui_event.h"
#include "game/frontend/held_button_gate.h"

namespace engine {
class AudioSource;
class UIImage;
}  // namespace engine

namespace game {

class LostAndFoundController : public engine::ComponentBase<LostAndFoundController>, public engine::UIEventReceiver {
 public:
  static constexpr const char* kTypeName = "LostAndFoundController";
  static constexpr float kPopScale = 1.2f;
  static constexpr float kPopSeconds = 0.15f;

  engine::UIImage* fillRing = nullptr;         // empties as the box is held
  engine::AudioSource* foundSound = nullptr;  // played when the props are home

  void Update() override;
  void OnDisable() override;

  // True when a finger goes down on the box, false when it lifts.
  void SetHoldFlag(bool isHolding);
  bool OnUIEvent(std::string_view call, bool argument) override;

  bool isHolding() const { return gate_.holding(); }

 private:
  void BringHome();
  HeldButtonGate gate_;
};

}  // namespace game
