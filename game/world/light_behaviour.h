#pragma once
// A light switch of a room: a tap turns its lamps on or off, clicks and is
// remembered across runs through the sections container. While off, the room's
// dark overlay covers it. Turns itself off before its first frame; the container
// applies the saved state 0.1 s later (program changes never store or click).
// A music spot also lightens the music room's overlay one step while lit.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/tween/tween.h"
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

  // --- the room's darkness (scene content; none for a music spot) ---
  // A full-room cover: alpha roomDarkAlpha while off, clear while on.
  engine::SpriteRenderer* roomDarkOverlay = nullptr;
  float roomDarkAlpha = 0.45f;
  // A tap fades the cover over this time; a program change sets it at once, so
  // a start never shows a fade.
  float roomDarkFadeDuration = 0.3f;

  // Off, without storing anything; then finds its audio source.
  void Start() override;

  // A tap: toggles the light when the finger lifts; other phases do nothing.
  void OnTouched(const engine::Touch& touch, engine::SceneObject* touchedObject) override;

  // isLightOn := state; pictures and darkness follow. A music spot moves the
  // music room's overlay one step, unless the program puts it out. A user's
  // change is stored through the container and clicks; the program's is not.
  void SetLightState(bool state, bool isUserAction);
  // Sets the active flag of the object of every renderer in the array.
  static void SetSpriteRenderersStates(const std::vector<engine::SpriteRenderer*>& spriteRenderers, bool state);
  // The switch's identity (G_N_S_V), formed the first time and kept for the run.
  const std::string& GetId();

 private:
  void SetRoomDarkness(bool animate);

  engine::AudioSource* audioSource = nullptr;  // on the same object, found at Start
  std::string id;                              // kept identity; formed while empty or white space
  engine::Tween roomDarkTween;
};

}  // namespace game
