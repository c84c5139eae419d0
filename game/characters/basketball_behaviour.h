#pragma once
// The basketball (a prop named "Basketball"): thrown at the hoop by a child on a
// throwing spot, or let go over the hoop by a finger, it drops through the net and
// lands on the hall's front floor (a layer whose name contains "Layer3"), bouncing
// from 4.5, or from 6 when a finger let it go over the hoop.
//
// States: a plain prop (sensor on, collider solid); flying (sensor off, collider off
// for 0.1 s, then solid); dropping through the hoop (`isThrowned`, collider a trigger,
// released); landing ends the drop. Nothing of it is saved.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/time/routine.h"

namespace engine {
class AudioSource;
class Collider2D;
class Rigidbody2D;
class SceneObject;
struct Collision2D;
}  // namespace engine

namespace game {

class CharacterBehaviour;
class MovableObjectBehaviour;

class BasketballBehaviour : public engine::ComponentBase<BasketballBehaviour> {
 public:
  static constexpr const char* kTypeName = "BasketballBehaviour";

  // The aiming point inside the hoop; its parent is the hoop object a thrown ball joins.
  engine::SceneObject* target = nullptr;
  float timeTillHit = 3;                  // flight time of the next throw (s)
  engine::Collider2D* mSonar = nullptr;   // the ball's placement sensor
  bool isThrowned = false;                // dropping through the hoop
  engine::Rigidbody2D* rigidbody = nullptr;
  float defaultGravityScale = 1;
  engine::AudioSource* audioSource = nullptr;

  // Takes the body, its gravity scale and the audio source.
  void Start() override;
  // A drop that fell out of the hall becomes a released prop again.
  void FixedUpdate() override;

  // Waits `timeOut`, then throws the ball from `interactedCharacter`'s hand at the
  // target, with the odds of the spot `basketballPlayablePointIndex`. Run by the
  // character; a ball no longer in that child's hand by then is not thrown.
  engine::Routine Throw(float timeOut, int basketballPlayablePointIndex, CharacterBehaviour* interactedCharacter);
  // Draws timeTillHit: a high slow arc (1.25 to 2 s) when index + a draw of 1 to 10
  // reaches 5, else a flat fast one (0.7 to 1.1 s).
  void GenerateSuccessPercantageWithPointIndex(int index);
  // A finger took the ball: a plain prop again.
  void ResetAttributes();
  // Let go above the hoop: drops into it behind the net.
  void ReleaseBallTopOfPota();
  // After `timeOut`, once the ball is below local y 3 in the hoop, it drops through as
  // a trigger, or falls on as a plain prop when it bounced wide of the rim; above that it
  // looks again every 0.2 s, and a ball found resting on the rim is rolled towards the
  // middle of the hoop.
  engine::Routine ActivateAfterCollisionAttributes(float timeOut);

  // The launch velocity that brings a ball from `from` to `to` in `seconds` under
  // gravity 9.81.
  static engine::Vector2 LaunchVelocity(engine::Vector2 from, engine::Vector2 to, float seconds);

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  MovableObjectBehaviour* Prop() const;
  engine::Collider2D* OwnCollider() const;
  void SetSonar(bool on);
  void SetOwnTrigger(bool trigger);
  // Released and not settled, as a prop falling.
  void MarkReleased();
  // The ball is between the two ends of the rim (a ball that bounced off it is not).
  bool OverHoopMouth() const;
  void StartDropCheck(float timeOut);
  void StopDropCheck();

  // The one drop check waiting; 0: none. A pick-up or a landing ends it, so a ball in a
  // finger or on the floor never turns into a trigger late.
  engine::RoutineId dropCheck_ = 0;
  bool letGoOverHoop_ = false;  // the drop began at the free-falling point, from a finger
};

}  // namespace game
