#include "game/characters/sonar_object_behaviour.h"

#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "game/characters/character_behaviour.h"
#include "game/helpers/constants.h"
#include "game/helpers/extensions.h"
#include "game/world/unmovable_object_behaviour.h"

namespace game {

namespace {

UnmovableObjectBehaviour* Holder(engine::Collider2D& c) {
  auto* u = c.gameObject()->GetComponent<UnmovableObjectBehaviour>();
  return u && u->unmovableObjectType == UnmovableObjectType::CHARACTER_HOLDER ? u : nullptr;
}
}  // namespace

void SonarObjectBehaviour::OnTriggerEnter2D(engine::Collider2D& other) {
  CharacterBehaviour* c = characterBehaviour;
  if (!c) return;
  UnmovableObjectBehaviour* holder = Holder(other);
  if (holder) c->collidedCharacterHolder = other.gameObject();
  if (c->characterIsReleased)
    SettleFalling(other, holder);
  else if (holder)
    c->OnCharacterCollidedWithHolder(&other);
}

void SonarObjectBehaviour::OnTriggerStay2D(engine::Collider2D& other) {
  // A contact begun while carried (the sensor already in a floor or a free seat when
  // the finger lifts) has had its enter: without this the child falls through it.
  CharacterBehaviour* c = characterBehaviour;
  if (!c || !c->characterIsReleased) return;
  UnmovableObjectBehaviour* holder = Holder(other);
  if (holder && holder->isHolderAvailable) c->collidedCharacterHolder = other.gameObject();
  SettleFalling(other, holder);
}

bool SonarObjectBehaviour::WantsTriggerStay(const engine::Collider2D&) {
  return characterBehaviour && characterBehaviour->characterIsReleased;
}

void SonarObjectBehaviour::SettleFalling(engine::Collider2D& other, UnmovableObjectBehaviour* holder) {
  CharacterBehaviour* c = characterBehaviour;
  engine::SceneObject* o = other.gameObject();
  // The bus's seat container is a layer only so that its seats are saved: a child
  // falling into it takes the nearest free seat, or falls on past a full bus.
  if (Contains(o->name, Constants::NAME_PREFIX_BUS_SEAT_CONTAINER)) {
    if (holder && holder->HasAvailableSlot()) c->OnSettled(holder->ReturnAvailableSlot(c->gameObject()->position()));
    return;
  }
  if ((holder && holder->isHolderAvailable) || o->CompareTag(Constants::TAG_LAYER)) c->OnSettled(o);
}

void SonarObjectBehaviour::OnTriggerExit2D(engine::Collider2D& other) {
  if (characterBehaviour && Holder(other)) characterBehaviour->OnCharacterExitFromHolder(&other);
}

}  // namespace game
