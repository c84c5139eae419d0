#pragma once
// A light switch of a room: shows its on or off pictures and remembers its
// state across runs through the sections container. Turns itself off before
// its first frame; the container applies the saved state 0.1 s later.
// Taps, the click sound and the music room's overlay come with the room lights.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/touch/on_touch_listener.h"

namespace engine {
class AudioSource;
class SpriteRenderer;
}  // namespace engine

namespace game {

class LightBehaviour : public OnTouchListenerBase<LightBehaviour> {
 public:
  static constexpr const char* kTypeName = "LightBehaviour";

  std::vector<engine::SpriteRenderer*> lightOnArray;   // shown while on
  std::vector<engine::SpriteRenderer*> lightOffArray;  // shown while off
  bool isMusicSpot = false;                            // a music room spot
  bool isLightOn = false;

  // Off, without storing anything; then finds its audio source.
  void Start() override;

  // isLightOn := state and the pictures follow. A user's change is stored
  // through the container; a change by the program is not.
  void SetLightState(bool state, bool isUserAction);
  // Sets the active flag of the object of every renderer in the array.
  static void SetSpriteRenderersStates(const std::vector<engine::SpriteRenderer*>& spriteRenderers, bool state);
  // The switch's identity (G_N_S_V), formed the first time and kept for the run.
  const std::string& GetId();

 private:
  engine::AudioSource* audioSource = nullptr;  // on the same object, found at Start
  std::string id;                              // kept identity; formed while empty or white space
};

}  // namespace game
