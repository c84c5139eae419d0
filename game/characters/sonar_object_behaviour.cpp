#include "game/characters/sonar_object_behaviour.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "game/characters/character_behaviour.h"
#include "game/helpers/constants.h"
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
  if (c->characterIsReleased) {
    if ((holder && holder->isHolderAvailable) || other.gameObject()->CompareTag(Constants::TAG_LAYER))
      c->OnSettled(other.gameObject());
  } else if (holder) {
    c->OnCharacterCollidedWithHolder(&other);
  }
}

void SonarObjectBehaviour::OnTriggerExit2D(engine::Collider2D& other) {
  if (characterBehaviour && Holder(other)) characterBehaviour->OnCharacterExitFromHolder(&other);
}

}  // namespace game
