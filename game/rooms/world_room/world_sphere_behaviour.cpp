/*
 * Turns touch movement into changing widths of two map strips that share a fixed right edge.
 * OnTouched changes the current map directly, and a fast move also starts a tween that goes on
 * changing it. Both ways go through ChangeCurrentWidth and the two hand-over methods, which share
 * currentMap and the widths.
 */
#include "game/rooms/world_room/world_sphere_behaviour.h"

#include <cmath>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween_system.h"
#include "game/frontend/sound_manager.h"

namespace game {

namespace {
constexpr float kRightHandOver = 10;
constexpr float kLeftHandOver = -10;
constexpr float kRightFull = 100;
constexpr float kLeftFull = -100;
}  // namespace

void WorldSphereBehaviour::Start() {
  currentMap = rightMap;
  Draw(rightMap, rightMapWidth);
  Draw(leftMap, leftMapWidth);
}

float WorldSphereBehaviour::CurrentWidth() const { return currentMap == leftMap ? leftMapWidth : rightMapWidth; }

void WorldSphereBehaviour::Draw(engine::SpriteRenderer* map, float width) const {
  if (!map) return;
  const float drawn = std::fabs(width);
  map->size.x = drawn;
  engine::SceneObject* o = map->gameObject();
  engine::Vector3 p = o->localPosition();
  // The strip's centre is placed half a width left of the edge: at edge 1.1 and width 100, x is
  // -48.9. A new width thus moves the left end only.
  p.x = mapsRightEdge - drawn * 0.5f;
  o->SetLocalPosition(p);
}

void WorldSphereBehaviour::ChangeCurrentWidth(float by) {
  if (currentMap == leftMap) {
    leftMapWidth += by;
    Draw(leftMap, leftMapWidth);
  } else {
    rightMapWidth += by;
    Draw(rightMap, rightMapWidth);
  }
}

void WorldSphereBehaviour::HandOverToLeft() {
  currentMap = leftMap;
  // Refilled at once, so that HandOverToRight has only to show it again.
  rightMapWidth = kRightFull;
  Draw(rightMap, rightMapWidth);
  if (rightMap) rightMap->SetEnabled(false);
}

void WorldSphereBehaviour::HandOverToRight() {
  currentMap = rightMap;
  leftMapWidth = kLeftFull;
  Draw(leftMap, leftMapWidth);
  if (rightMap) rightMap->SetEnabled(true);
}

void WorldSphereBehaviour::OnTouched(const engine::Touch& touch, engine::SceneObject* /*touchedObject*/) {
  const float dx = touch.deltaPosition.x;
  switch (touch.phase) {
    case engine::TouchPhase::Began:
      SetSphereSoundFX(true);
      break;
    case engine::TouchPhase::Moved:
      // Tests the width that earlier changes left: at 10.5 a drag of 50 pixels to the right gives
      // 9.5, and the next move hands over before adding its own step.
      if (currentMap != leftMap) {
        if (rightMapWidth < kRightHandOver) HandOverToLeft();
      } else if (leftMapWidth > kLeftHandOver) {
        HandOverToRight();
      }
      // Left widths are negative, so the signs differ: 50 pixels to the right take the right map
      // from 60 to 59 and the left from -60 to -59, and both shrink.
      ChangeCurrentWidth(currentMap == leftMap ? dx / kPixelsPerWidthUnit : -dx / kPixelsPerWidthUnit);
      if (dx < -kSwipePixels) StartTweenSpriteSize({kSpinStep, 0});
      if (dx > kSwipePixels) StartTweenSpriteSize({-kSpinStep, 0});
      break;
    case engine::TouchPhase::Stationary:
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled:  // a cancelled finger is gone too: the loop must not sound on
      // While the last spin runs, its completion stops the sound instead.
      if (!tween.IsPlaying()) SetSphereSoundFX(false);
      break;
  }
}

void WorldSphereBehaviour::SetSphereSoundFX(bool status) {
  if (status) {
    if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::donmesesi, audioSource, true);
  } else if (audioSource) {
    audioSource->Stop();
  }
}

void WorldSphereBehaviour::StartTweenSpriteSize(engine::Vector2 unitSizeVector) {
  // The tween only keeps time: each step adds the spin for the time it covers, so a
  // spin turns the globe as far in 2 s at any frame rate, and kSpinStep a frame at 60.
  auto spun = std::make_shared<float>(0.0f);
  // With a step of 0.2 this is 12 units a second, or 24 over a whole spin.
  const float perSecond = unitSizeVector.x * kSpinFramesPerSecond;
  tween = engine::Tweens::FloatTo(
              [spun] { return *spun; },
              [this, spun, perSecond](float seconds) {
                const float step = perSecond * (seconds - *spun);
                *spun = seconds;
                ChangeCurrentWidth(currentMap == leftMap ? -step : step);
                // The map is tested too, since a left width such as -50 is also below 10.
                if (CurrentWidth() < kRightHandOver && currentMap != leftMap) HandOverToLeft();
                if (CurrentWidth() > kLeftHandOver && currentMap == leftMap) HandOverToRight();
              },
              kSpinSeconds, kSpinSeconds, this)
              .SetEase(engine::Ease::Linear)
              .OnComplete([this] { SetSphereSoundFX(false); });
}

}  // namespace game
