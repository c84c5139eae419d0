#include "game/characters/basketball_behaviour.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/characters/character_behaviour.h"
#include "game/frontend/sound_manager.h"
#include "game/helpers/constants.h"
#include "game/helpers/extensions.h"
#include "game/props/movable_object_behaviour.h"

namespace game {

namespace {

// Names in the hall the ball reacts to.
constexpr std::string_view kRim = "Pota";
constexpr std::string_view kNetPart = "PotaNet";
constexpr std::string_view kFreeFallingPoint = "PotaFreeFallingPoint";
constexpr std::string_view kLandingFloor = "Layer3";

constexpr float kHalfGravity = 4.905f;   // 9.81 / 2
constexpr float kDropLocalY = 3;         // below this in the hoop, the ball drops through
constexpr float kFellOutY = -8.5f;       // a drop below this left the hall
constexpr float kColliderOffSeconds = 0.1f;
constexpr float kRecheckSeconds = 0.2f;
constexpr float kStillSquared = 1e-6f;  // moved less than 1/1000 of a unit between two checks
constexpr float kRollInSpeed = 1.0f;
constexpr float kLandingBounce = 4.5f;  // the bounce of a ball come down from the hoop

}  // namespace

void BasketballBehaviour::Start() {
  if (!rigidbody) rigidbody = gameObject()->GetComponent<engine::Rigidbody2D>();
  if (rigidbody) defaultGravityScale = rigidbody->gravityScale;
  if (!audioSource) audioSource = gameObject()->GetComponent<engine::AudioSource>();
  if (!target) engine::Log::Warning("basketball ", gameObject()->Path(), " has no target; it is never thrown");
  if (!mSonar) engine::Log::Warning("basketball ", gameObject()->Path(), " has no sensor collider (mSonar)");
}

MovableObjectBehaviour* BasketballBehaviour::Prop() const { return gameObject()->GetComponent<MovableObjectBehaviour>(); }

engine::Collider2D* BasketballBehaviour::OwnCollider() const { return gameObject()->GetComponent<engine::Collider2D>(); }

void BasketballBehaviour::SetSonar(bool on) {
  if (mSonar) mSonar->SetEnabled(on);
}

void BasketballBehaviour::SetOwnTrigger(bool trigger) {
  if (auto* c = OwnCollider()) c->isTrigger = trigger;
}

void BasketballBehaviour::MarkReleased() {
  if (MovableObjectBehaviour* m = Prop()) {
    m->isSettled = false;
    m->isReleased = true;
    m->isSettledToHand = false;
    m->WakeContacts();
  }
}

void BasketballBehaviour::GenerateSuccessPercantageWithPointIndex(int index) {
  const int a = engine::Random::Range(1, 11);
  timeTillHit = index + a >= 5 ? engine::Random::Range(1.25f, 2.0f) : engine::Random::Range(0.7f, 1.1f);
}

engine::Vector2 BasketballBehaviour::LaunchVelocity(engine::Vector2 from, engine::Vector2 to, float seconds) {
  // The ballistic shot, written without the angle: straight up or down it needs no
  // division by the horizontal distance.
  const float t = seconds > 0 ? seconds : 1;
  const engine::Vector2 d = to - from;
  return {d.x / t, d.y / t + kHalfGravity * t};
}

engine::Routine BasketballBehaviour::Throw(float timeOut, int basketballPlayablePointIndex,
                                           CharacterBehaviour* interactedCharacter) {
  const std::weak_ptr<const void> alive = lifeToken();
  co_await engine::WaitSeconds(timeOut);
  if (alive.expired()) co_return;
  engine::SceneObject* self = gameObject();
  // Taken out of the hand meanwhile (by a finger, or dropped): the throw is off.
  engine::SceneObject* hand = self->parent();
  if (!interactedCharacter || !hand ||
      (hand != interactedCharacter->leftHand && hand != interactedCharacter->rightHand)) {
    engine::Log::Info("basketball ", self->Path(), " left the thrower's hand before the throw; not thrown");
    co_return;
  }
  if (!target || !target->parent()) {
    engine::Log::Warning("basketball ", self->Path(), " has no target in a hoop; not thrown");
    co_return;
  }
  SetSonar(false);
  GenerateSuccessPercantageWithPointIndex(basketballPlayablePointIndex);
  self->tag = std::string(Constants::TAG_OBJECT_MOVING);
  self->SetParent(target->parent(), true);
  // Upright, whatever the throwing hand's angle: its sensor looks down for the floor.
  self->SetLocalEulerAngles({0, 0, 0});
  if (rigidbody) {
    rigidbody->SetBodyType(engine::RigidbodyType2D::Dynamic);
    rigidbody->gravityScale = defaultGravityScale;
  }
  if (MovableObjectBehaviour* m = Prop()) m->TurnToNormalScale();

  interactedCharacter->UpdateCharacterHandPositions();
  interactedCharacter->TriggerAnimation(Constants::TRIGGER_BASKET_PART_2);

  engine::Collider2D* own = OwnCollider();
  if (own) own->SetEnabled(false);
  if (rigidbody) rigidbody->velocity = LaunchVelocity(self->position().xy(), target->position().xy(), timeTillHit);

  co_await engine::WaitSeconds(kColliderOffSeconds);
  if (alive.expired()) co_return;
  if (own) {
    own->isTrigger = false;
    own->SetEnabled(true);
  }
}

void BasketballBehaviour::StartDropCheck(float timeOut) {
  if (isThrowned || dropCheck_ != 0) return;
  dropCheck_ = StartCoroutine(ActivateAfterCollisionAttributes(timeOut));
}

void BasketballBehaviour::StopDropCheck() {
  if (dropCheck_ != 0) StopCoroutine(dropCheck_);
  dropCheck_ = 0;
}

engine::Routine BasketballBehaviour::ActivateAfterCollisionAttributes(float timeOut) {
  if (isThrowned) {
    dropCheck_ = 0;
    co_return;
  }
  co_await engine::WaitSeconds(timeOut);
  // Still on the rim: look again until it has dropped below the hoop's lip. A ball that
  // came to rest on an end of the rim would wait there for ever, out of every finger's
  // way and never saved: it is rolled off towards the middle of the hoop.
  engine::Vector2 last = gameObject()->position().xy();
  while (gameObject()->localPosition().y >= kDropLocalY) {
    co_await engine::WaitSeconds(kRecheckSeconds);
    const engine::Vector2 now = gameObject()->position().xy();
    if (rigidbody && target && (now - last).SqrMagnitude() < kStillSquared) {
      engine::Log::Info("basketball ", gameObject()->Path(), " rests on the rim; it rolls into the hoop");
      rigidbody->velocity = {target->position().x >= now.x ? kRollInSpeed : -kRollInSpeed, 0};
    }
    last = now;
  }
  dropCheck_ = 0;
  if (!OverHoopMouth()) {
    // Off the rim and wide of the hoop: dropping through as a trigger, it would miss the
    // front floor and every other. It falls on as a ball let go there, onto the floor below.
    engine::Log::Info("basketball ", gameObject()->Path(), " bounced off the rim and missed the hoop; it falls");
    letGoOverHoop_ = false;
    if (MovableObjectBehaviour* m = Prop()) m->releasedHeight = kLandingBounce;
    SetSonar(true);
    SetOwnTrigger(false);
    MarkReleased();
    co_return;
  }
  isThrowned = true;
  SetOwnTrigger(true);
  MarkReleased();
}

bool BasketballBehaviour::OverHoopMouth() const {
  engine::SceneObject* hoop = target ? target->parent() : nullptr;
  engine::SceneObject* rim = nullptr;
  if (hoop)
    for (int i = 0; i < hoop->childCount() && !rim; ++i)
      if (hoop->GetChild(i)->name == kRim) rim = hoop->GetChild(i);
  std::vector<engine::Collider2D*> ends = rim ? rim->GetComponents<engine::Collider2D>() : std::vector<engine::Collider2D*>{};
  if (ends.empty()) return true;  // no rim to measure: every drop counts as in
  float left = ends.front()->bounds().min().x, right = ends.front()->bounds().max().x;
  for (const engine::Collider2D* end : ends) {
    left = std::min(left, end->bounds().min().x);
    right = std::max(right, end->bounds().max().x);
  }
  const float x = gameObject()->position().x;
  return x >= left && x <= right;
}

void BasketballBehaviour::ReleaseBallTopOfPota() {
  SetSonar(false);
  // Behind the net: the renderer on the sensor's object, or the ball's own when the
  // sensor is a child without one.
  engine::SpriteRenderer* sprite = mSonar ? mSonar->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!sprite) sprite = gameObject()->GetComponent<engine::SpriteRenderer>();
  if (sprite) sprite->sortingOrder = 1;
  if (target && target->parent()) gameObject()->SetParent(target->parent(), true);
  if (rigidbody) {
    rigidbody->SetBodyType(engine::RigidbodyType2D::Dynamic);
    rigidbody->gravityScale = defaultGravityScale;
  }
  StopDropCheck();
  StartDropCheck(0.25f);
}

void BasketballBehaviour::ResetAttributes() {
  StopDropCheck();
  letGoOverHoop_ = false;
  SetSonar(true);
  isThrowned = false;
  SetOwnTrigger(false);
}

void BasketballBehaviour::OnCollisionEnter2D(const engine::Collision2D& collision) {
  engine::SceneObject* other = collision.gameObject();
  if (!other) return;
  if (other->name == kRim || Contains(other->name, kNetPart)) StartDropCheck(0.5f);
}

void BasketballBehaviour::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::SceneObject* x = other.gameObject();
  MovableObjectBehaviour* m = Prop();
  if (!x || !m) return;
  if (x->name == kFreeFallingPoint) {
    if (m->isReleased && !isThrowned) {
      m->releasedHeight = 6;
      letGoOverHoop_ = true;
      ReleaseBallTopOfPota();
    }
    if (!m->isHeld && SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::basketfilesi, audioSource);
    return;
  }
  if (isThrowned && x->CompareTag(Constants::TAG_LAYER) && Contains(x->name, kLandingFloor)) {
    StopDropCheck();
    // A ball a finger let go over the hoop keeps its higher bounce.
    if (!letGoOverHoop_) m->releasedHeight = kLandingBounce;
    letGoOverHoop_ = false;
    SetSonar(true);
    SetOwnTrigger(false);
    isThrowned = false;
  }
}

void BasketballBehaviour::FixedUpdate() {
  if (!isThrowned || gameObject()->position().y >= kFellOutY) return;
  if (mSonar && mSonar->enabled()) return;
  engine::Log::Info("basketball ", gameObject()->Path(), " fell out of the hall while dropping; a released prop again");
  SetSonar(true);
  isThrowned = false;
  SetOwnTrigger(true);
  MarkReleased();
}

}  // namespace game
