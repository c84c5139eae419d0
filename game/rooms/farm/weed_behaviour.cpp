/*
 * Lets the goat wait for a tuft held at its mouth and eat it when it is released there. The
 * contact handlers keep isCollideWithGoat, which OnReleased reads to choose between eating and
 * doing nothing.
 */
#include "game/rooms/farm/weed_behaviour.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "game/helpers/constants.h"
#include "game/rooms/farm/goat_behaviour.h"

namespace game {

namespace {
constexpr std::string_view kGoatHeadName = "goatKafa";
}

void WeedBehaviour::Start() { firstPos = gameObject()->position(); }

// Checks the head's name and that its grandparent is the goat; a true result means both parent
// links exist, which the enter handler relies on.
bool WeedBehaviour::CheckIsCollideWithGoatMouth(const engine::SceneObject* collidedObject) {
  if (!collidedObject || collidedObject->name != kGoatHeadName) return false;
  const engine::SceneObject* parent = collidedObject->parent();
  const engine::SceneObject* root = parent ? parent->parent() : nullptr;
  return root && root->name == Constants::NAME_GOAT;
}

void WeedBehaviour::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::SceneObject* head = other.gameObject();
  if (!CheckIsCollideWithGoatMouth(head) || isCollideWithGoat) return;
  goatBehaviour = head->parent()->parent()->GetComponent<GoatBehaviour>();
  if (!goatBehaviour) return;
  isCollideWithGoat = true;
  isReleasedToMouth = false;
  goatBehaviour->TriggerIdleAnimation();
}

void WeedBehaviour::OnTriggerExit2D(engine::Collider2D& other) {
  if (!CheckIsCollideWithGoatMouth(other.gameObject()) || !isCollideWithGoat) return;
  isCollideWithGoat = false;
  // A tuft merely taken away sends the goat on; after a release to the mouth the walk is left to
  // the eating clip's "TriggerToWalk" event.
  if (!isReleasedToMouth && goatBehaviour) goatBehaviour->TriggerToResumeWalkAnimation();
}

void WeedBehaviour::OnReleased() {
  if (!isCollideWithGoat) return;
  isReleasedToMouth = true;
  // The walk is still paused from the contact, so the goat eats where it stands.
  if (goatBehaviour) goatBehaviour->TriggerEatAnimation();
  // Hidden at once, it never hears the contact end: the next tuft starts away from the goat.
  isCollideWithGoat = false;
  gameObject()->SetActive(false);
  gameObject()->SetPosition(firstPos);
}

void WeedBehaviour::ReactiveWeed() { gameObject()->SetActive(true); }

}  // namespace game
