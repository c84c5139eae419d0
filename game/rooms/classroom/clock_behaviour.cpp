#include "game/rooms/classroom/clock_behaviour.h"

#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/time/local_date.h"
#include "engine/tween/tween_system.h"
#include "game/frontend/sound_manager.h"

namespace game {
namespace {

constexpr const char* kMinuteHand = "MinuteHand";
constexpr const char* kHourHand = "Scorpion";
constexpr const char* kBody = "Clock";
constexpr float kTickSeconds = 0.4f;

}  // namespace

void ClockBehaviour::OnTouched(const engine::Touch& touch, engine::SceneObject* touchedObject) {
  clockTouch = touch;
  touchedObjectOnClock = touchedObject;
  isGetTouch = true;
}

void ClockBehaviour::Start() {
  if (!audioSource) audioSource = gameObject()->GetComponent<engine::AudioSource>();
  SetNowToClock();
  StartCoroutine(StartClockPartsMovement());
}

void ClockBehaviour::SetNowToClock() {
  const engine::LocalDateTime now = engine::LocalClock::Now();
  engine::Log::Debug("clock starts at ", now.hour, ":", now.minute);
  SetClockPartAngles(static_cast<float>(now.hour), static_cast<float>(now.minute));
}

void ClockBehaviour::SetClockPartAngles(float hour, float minute) {
  SetAngle(scorpionTransform, 30, hour + minute / 60);
  SetAngle(minuteHandTransform, 6, minute);
}

void ClockBehaviour::SetAngle(engine::SceneObject* clockPartTransform, float angleParameter, float hourOrMinutes) {
  if (!clockPartTransform) return;
  clockPartTransform->SetLocalEulerAngles({0, 0, -(hourOrMinutes * angleParameter)});
}

engine::Routine ClockBehaviour::StartClockPartsMovement() {
  co_await engine::WaitSeconds(1);
  StartRotateTweens();
}

void ClockBehaviour::StartRotateTweens() {
  // The paused tweens of a drag are dropped: new ones start from the dragged angles.
  scorpionTween.Kill();
  minuteHandTween.Kill();
  auto turn = [this](engine::SceneObject* hand, float seconds) {
    if (!hand) return engine::Tween{};
    const engine::Vector3 e = hand->localEulerAngles();
    return engine::Tweens::LocalRotate(hand, {e.x, e.y, e.z - 1}, seconds, engine::RotateMode::Full)
        .SetLoops(-1, engine::LoopType::Incremental)
        .SetOwner(this);
  };
  scorpionTween = turn(scorpionTransform, 12);
  minuteHandTween = turn(minuteHandTransform, 1);
}

engine::Routine ClockBehaviour::RotateRandomClockParts() {
  isRotatingRandom = true;
  scorpionTween.SetTimeScale(rotateRandomScaleTime);
  minuteHandTween.SetTimeScale(rotateRandomScaleTime);
  co_await engine::WaitSeconds(rotateRandomTime);
  scorpionTween.SetTimeScale(1);
  minuteHandTween.SetTimeScale(1);
  isRotatingRandom = false;
}

void ClockBehaviour::PauseTweens() {
  scorpionTween.Pause();
  minuteHandTween.Pause();
}

void ClockBehaviour::PlayTweens() {
  scorpionTween.Play();
  minuteHandTween.Play();
}

bool ClockBehaviour::CheckIsTurnableObject() const {
  return touchedObjectOnClock && (touchedObjectOnClock->name == kMinuteHand || touchedObjectOnClock->name == kHourHand);
}

float ClockBehaviour::CalculateAngle(float P1X, float P1Y, float P2X, float P2Y, float P3X, float P3Y) {
  const float n = (P1X - P3X) * P2Y + (P3X - P2X) * P1Y + (P2X - P1X) * P3Y;
  const float d = (P2X - P1X) * (P1X - P3X) + (P2Y - P1Y) * (P1Y - P3Y);
  if (n == 0 && d == 0) return std::numeric_limits<float>::quiet_NaN();
  constexpr float kPi = 3.1415927f;
  // A right angle to the reference has d = 0: the atan of an infinite ratio, without dividing by zero.
  const float a = d == 0 ? (n > 0 ? 90.0f : -90.0f) : std::atan(n / d) * 180.0f / kPi;
  if (a < 0 && P3Y > P1Y) return -a;
  if (a > 0 && P3Y <= P1Y) return 180 - a;
  if (a < 0 && P3Y <= P1Y) return 180 - a;
  if (a > 0 && P3Y > P1Y) return 360 - a;
  // On the line through twelve and six: a finger below the centre points to six, not twelve.
  return P3Y < P1Y ? 180 : 0;
}

void ClockBehaviour::Update() {
  if (!isGetTouch) return;
  const engine::TouchPhase phase = clockTouch.phase;
  if (phase == engine::TouchPhase::Began && CheckIsTurnableObject()) PauseTweens();
  if (phase == engine::TouchPhase::Moved && !isRotatingRandom && CheckIsTurnableObject()) {
    isDragging = true;
    if (clockTickSoundTween.IsActive()) {
      clockTickSoundTween.Play();
    } else {
      clockTickSoundTween = engine::Tweens::DelayedCall(kTickSeconds, [] {}, this)
                                .SetLoops(-1)
                                .SetUpdate(true)
                                .OnStepComplete([this] { Tick(); });
    }
    TurnTouchedHand();
  }
  // A cancelled finger (the window lost, a palm taken for a touch) ends the drag as a lift
  // does, without the spin of a tap: else the hands stayed still until the next touch.
  const bool cancelled = phase == engine::TouchPhase::Canceled;
  if (phase == engine::TouchPhase::Ended || cancelled) {
    isGetTouch = false;
    if (isDragging) {
      StartRotateTweens();
      isDragging = false;
      clockTickSoundTween.Pause();
    } else if (!cancelled && touchedObjectOnClock && touchedObjectOnClock->name == kBody) {
      StartCoroutine(RotateRandomClockParts());
    }
    PlayTweens();
    touchedObjectOnClock = nullptr;
  }
}

void ClockBehaviour::TurnTouchedHand() {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam || !forAngle) return;
  // The finger that turns this hand, not the first finger on the screen: with two
  // fingers down the primary pointer may be elsewhere.
  const engine::Vector3 p3 = cam->ScreenToWorldPoint({clockTouch.position.x, clockTouch.position.y, 0});
  const engine::Vector3 p2 = forAngle->position();
  const engine::Vector3 p1 = gameObject()->position();
  const float angle = CalculateAngle(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  if (std::isnan(angle)) return;  // exactly on the centre: the hand stays where it is
  touchedObjectOnClock->SetLocalEulerAngles({0, 0, angle});
}

void ClockBehaviour::Tick() {
  clockTickSoundIndex = (clockTickSoundIndex + 1) % 4;
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::saat, audioSource);
}

}  // namespace game
