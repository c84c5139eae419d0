#pragma once
// The classroom's wall clock. It shows the local time when the scene starts and
// keeps both hands turning slowly; a finger turns either hand round the dial, and a
// tap on the body makes both hands race for a moment.
//
// Scene: the touch areas "Clock" (the body), "MinuteHand" and "Scorpion" (the hour
// hand), each tagged "TAG_OBJECT_TOUCHABLE" with a TouchableObject naming this clock;
// `forAngle` on the dial straight above the centre.

#include "engine/input/touch.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"
#include "game/touch/on_touch_listener.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

class ClockBehaviour : public OnTouchListenerBase<ClockBehaviour> {
 public:
  static constexpr const char* kTypeName = "ClockBehaviour";

  engine::SceneObject* scorpionTransform = nullptr;    // the hour hand
  engine::SceneObject* minuteHandTransform = nullptr;  // the minute hand
  engine::Tween scorpionTween;
  engine::Tween minuteHandTween;
  float rotateRandomScaleTime = 1000;  // how much faster the hands turn during a spin
  float rotateRandomTime = 1.2f;       // seconds a spin lasts
  bool isRotatingRandom = false;
  bool isDragging = false;
  engine::SceneObject* touchedObjectOnClock = nullptr;
  engine::SceneObject* forAngle = nullptr;  // the twelve o'clock direction from the centre
  engine::Touch clockTouch;
  bool isGetTouch = false;
  engine::Tween clockTickSoundTween;
  int clockTickSoundIndex = 0;
  engine::AudioSource* audioSource = nullptr;  // the soft tick while a hand is turned

  // Only remembers the touch; the clock reacts in Update.
  void OnTouched(const engine::Touch& touch, engine::SceneObject* touchedObject) override;

  void Start() override;
  void Update() override;

  void SetNowToClock();
  void SetClockPartAngles(float hour, float minute);
  // Turns the part clockwise by hourOrMinutes x angleParameter degrees from twelve.
  static void SetAngle(engine::SceneObject* clockPartTransform, float angleParameter, float hourOrMinutes);
  engine::Routine StartClockPartsMovement();
  // Endless slow turning from where the hands stand now: 1 degree per 12 s and per 1 s.
  void StartRotateTweens();
  engine::Routine RotateRandomClockParts();
  void PauseTweens();
  void PlayTweens();
  // The touched area is one of the hands.
  bool CheckIsTurnableObject() const;
  // The z angle, in degrees from 0 to 360, that points a hand from the centre P1 to the
  // finger P3, counted counter-clockwise from the direction P1 to P2. A finger exactly on
  // the centre has no direction: NaN.
  static float CalculateAngle(float P1X, float P1Y, float P2X, float P2Y, float P3X, float P3Y);

 private:
  void TurnTouchedHand();
  void Tick();
};

}  // namespace game
