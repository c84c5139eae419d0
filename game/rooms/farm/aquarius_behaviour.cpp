/*
 * Moves milk from the goat to the container and on to the milk carafe. A carried container
 * touching the goat makes it wait; TriggerFillAnim then fills the container, and AquariusOnHeld or
 * a carried exit sends the goat on. isCollideWithGoat and collidedTransform link these steps,
 * while changes of fullness are saved as they happen.
 */
#include "game/rooms/farm/aquarius_behaviour.h"

#include "engine/animation/animator.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/frontend/sound_manager.h"
#include "game/helpers/constants.h"
#include "game/saved/player_prefs_utils.h"
#include "game/rooms/farm/carafe_behaviour.h"
#include "game/rooms/farm/goat_behaviour.h"

namespace game {

namespace {

// The contact is with the goat's body, but the behaviour sits on its parent; null comes back when
// either is absent.
GoatBehaviour* GoatOf(const engine::SceneObject* body) {
  return body && body->parent() ? body->parent()->GetComponent<GoatBehaviour>() : nullptr;
}

}  // namespace

void AquariusBehaviour::Start() {
  if (PlayerPrefsUtils::IS_AQUARIUS_FULL()) {
    SetTrigger(Constants::TRIGGER_AQUARIUS_FILL);
    isFull = true;
  }
}

bool AquariusBehaviour::IsCarried() const {
  const engine::SceneObject* container = gameObject()->parent();
  // The tag is read from the parent, since this component is on a child of the object that is
  // dragged.
  return container && container->CompareTag(Constants::TAG_OBJECT_MOVING);
}

void AquariusBehaviour::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::SceneObject* o = other.gameObject();
  if (IsCarried() && o->name == kGoatBodyName && !isCollideWithGoat) {
    isCollideWithGoat = true;
    collidedTransform = o;
    if (GoatBehaviour* goat = GoatOf(o)) goat->TriggerIdleAnimation();
  }
  // Tried on each contact, carried or not; FillCarafe itself sorts out what is no carafe.
  FillCarafe(other);
}

void AquariusBehaviour::OnTriggerExit2D(engine::Collider2D& other) {
  // An exit while not carried is passed over: the goat goes on waiting until AquariusOnHeld
  // releases it.
  if (IsCarried() && other.gameObject()->name == kGoatBodyName && isCollideWithGoat) {
    isCollideWithGoat = false;
    ResumeGoat();
  }
}

void AquariusBehaviour::FillCarafe(engine::Collider2D& collision) {
  engine::SceneObject* o = collision.gameObject();
  if (o->name != Constants::NAME_CARAFE_MILK) return;
  auto* carafe = o->GetComponent<CarafeBehaviour>();
  if (!carafe || carafe->carafeState != CarafeBehaviour::kEmpty) return;
  auto* body = o->GetComponent<engine::Rigidbody2D>();
  // A carafe without a rigid body counts as resting.
  if (body && body->bodyType() == engine::RigidbodyType2D::Kinematic) return;  // carried
  SetTrigger(Constants::TRIGGER_AQUARIUS_POUR);
  carafe->SetTrigger(Constants::TRIGGER_CARAFE_FILL);
  carafe->carafeState = CarafeBehaviour::kFull;
  // Saved along with the level in memory, so that the carafe's next Start shows it full.
  CarafeBehaviour::SaveMilkState(carafe->carafeState);
  isFull = false;
  PlayerPrefsUtils::SetIS_AQUARIUS_FULL(false);
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::sudokulme, audioSource, false);
}

void AquariusBehaviour::AquariusOnHeld() {
  if (!collidedTransform) return;
  isCollideWithGoat = false;
  ResumeGoat();
}

void AquariusBehaviour::TriggerFillAnim() {
  // Needs the contact flag still set, so it must run before AquariusOnHeld or an exit clears it.
  if (isFull || !isCollideWithGoat) return;
  SetTrigger(Constants::TRIGGER_AQUARIUS_FILL);
  isFull = true;
  PlayerPrefsUtils::SetIS_AQUARIUS_FULL(true);
}

void AquariusBehaviour::ResumeGoat() {
  if (GoatBehaviour* goat = GoatOf(collidedTransform)) goat->TriggerToResumeWalkAnimation();
  collidedTransform = nullptr;
}

void AquariusBehaviour::SetTrigger(std::string_view name) {
  if (aquariusAnimator) aquariusAnimator->SetTrigger(name);
}

}  // namespace game
