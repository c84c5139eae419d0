#pragma once
// The farm's goat (the root named "Goat"): walks to its far turning point, then
// patrols back and forth for ever at walkVelocity, mirrored at each end. Every third
// leg end arms a jump spot, so it jumps once on patrol legs 2, 5, 8, ...; a tap on it
// jumps it too. A tuft of weed or the milk container held to it makes it wait.

#include <array>

#include "engine/audio/audio_clip.h"
#include "engine/tween/tween.h"
#include "game/touch/on_touch_listener.h"

namespace engine {
class Animator;
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

class GoatBehaviour : public OnTouchListenerBase<GoatBehaviour> {
 public:
  static constexpr const char* kTypeName = "GoatBehaviour";
  static constexpr float kHopHeight = 2;
  static constexpr float kHopSeconds = 0.3f;
  static constexpr float kJumpSpotMargin = 2;
  static constexpr float kJumpSpotReach = 1;

  engine::Tween walkTween;  // the first walk, then the endless patrol
  float walkVelocity = 1.5f;
  int cycleTrackNumber = 0;  // patrol legs ended, 0 to 2
  float randomJumpPosX = 0;  // world x of the next jump
  bool isPlayedJump = false;
  engine::SceneObject* startPos = nullptr;
  engine::SceneObject* endPos = nullptr;
  engine::Animator* goatAnimator = nullptr;
  engine::AudioClipPtr goatSound;
  engine::AudioSource* audioSource = nullptr;
  std::array<float, 2> directionPositions{};  // the two turning x values

  void Start() override;

  // Any phase of a touch on the goat: a jump.
  void OnTouched(const engine::Touch& touch, engine::SceneObject* touchedObject) override;
  // Stops walking and waits.
  void TriggerIdleAnimation();
  // Walks on from where it waited.
  void TriggerToResumeWalkAnimation();
  void TriggerEatAnimation();
  // `tweenTransform` hops kHopHeight up and back down.
  void TriggerGoatMoveY(engine::SceneObject* tweenTransform);
  void PlayAudioSource();

  void SetDirectionPositions();
  void StartWalkTween();
  // The endless patrol from directionPositions[1 - firstDirection] to [firstDirection] and back.
  engine::Tween ContinueTween(engine::SceneObject* tweenTransform, int firstDirection = 1,
                              float velocityParameter = 1.0f);
  // Mirrors the object (its local x scale changes sign).
  static void InvertToObject(engine::SceneObject* tweenTransform);
  // The end of a patrol leg: counts it, and every third one arms a new jump spot.
  void PrepareToJumpAnimation();

 private:
  void SetTrigger(std::string_view name);
  void CheckJump();
};

}  // namespace game
