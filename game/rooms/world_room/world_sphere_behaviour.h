#pragma once
// The world room's globe. A finger dragged sideways over its touch area turns the map,
// with a looping turning sound; a fast swipe spins it on for 2 s. The map is two tiled
// strips behind the globe's round mask, both ending at its right edge: the right map
// over the left. Turning changes their widths; when the one in use runs down, the
// other takes over, so the world turns without end. Nothing is saved.
//
// Widths are in map units: the right map's runs from 100 down towards 10, the left
// map's from -100 up towards -10 (drawn as wide as its size). A hand-over moves the
// picture by 45 units, a whole number of map tiles, so it does not show.

#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "game/touch/on_touch_listener.h"

namespace engine {
class AudioSource;
class SpriteRenderer;
}  // namespace engine

namespace game {

class WorldSphereBehaviour : public OnTouchListenerBase<WorldSphereBehaviour> {
 public:
  static constexpr const char* kTypeName = "WorldSphereBehaviour";

  // The drag's step: width units per pixel of finger movement.
  static constexpr float kPixelsPerWidthUnit = 50;
  // A finger moving more than this many pixels in one frame sets the globe spinning.
  static constexpr float kSwipePixels = 30;
  static constexpr float kSpinSeconds = 2;
  // The width a spin adds per frame at 60 frames a second, and per second at any rate.
  static constexpr float kSpinStep = 0.2f;
  static constexpr float kSpinFramesPerSecond = 60;

  // --- scene ---
  engine::SpriteRenderer* rightMap = nullptr;  // tiled; the upper map
  engine::SpriteRenderer* leftMap = nullptr;   // tiled; the lower map, always shown
  engine::AudioSource* audioSource = nullptr;  // plays the turning sound
  float rightMapWidth = 100;
  float leftMapWidth = -100;
  float mapsRightEdge = 1.1f;  // where both maps end, in their parent's local x

  // --- state ---
  engine::SpriteRenderer* currentMap = nullptr;  // the map being changed
  engine::Tween tween;                           // the last spin started

  // The right map is the one in use; both maps drawn at their widths.
  void Start() override;

  // Began: the sound. Moved: the map in use follows the finger's x movement, and a
  // fast one spins the globe. Ended, cancelled or resting: the sound stops unless a spin runs.
  void OnTouched(const engine::Touch& touch, engine::SceneObject* touchedObject) override;
  // True plays "donmesesi" looping on the globe's audio source; false stops it.
  void SetSphereSoundFX(bool status);
  // Spins for 2 s: the map in use changes by unitSizeVector.x a frame at 60 frames a
  // second (the right map by +x, the left by -x), the same amount each second at any
  // frame rate, handing over as it goes. Earlier spins run on; each stops the sound at its end.
  void StartTweenSpriteSize(engine::Vector2 unitSizeVector);

  float CurrentWidth() const;

 private:
  void ChangeCurrentWidth(float by);
  // The right map used up: the left takes over and the right is hidden at 100.
  void HandOverToLeft();
  // The left map used up: the right takes over, shown, and the left goes back to -100.
  void HandOverToRight();
  // Draws a map at its width, its right end on mapsRightEdge.
  void Draw(engine::SpriteRenderer* map, float width) const;
};

}  // namespace game
