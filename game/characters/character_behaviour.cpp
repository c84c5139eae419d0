#include "game/characters/character_behaviour.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/helpers/constants.h"
#include "game/helpers/identity.h"
#include "game/props/movable_object_behaviour.h"
#include "game/world/layer_controller.h"
#include "game/world/unmovable_object_behaviour.h"

namespace game {

const std::string& CharacterBehaviour::GenerateCharacterObjectId() {
  if (IsNullOrWhiteSpace(characterObjectId)) characterObjectId = FormObjectId(*gameObject());
  return characterObjectId;
}

CharacterModel CharacterBehaviour::GenerateCharacterModelOnFirstSetUp() {
  engine::SceneObject* self = gameObject();
  CharacterModel m;
  m.Id = GenerateCharacterObjectId();
  m.Name = self->name;
  m.DefaultPosition = m.CurrentPosition = self->localPosition();
  m.CurrentScale = self->localScale();

  engine::SceneObject* parent = self->parent();
  ParentType type = ParentType::UNMOVABLE_OBJECT;
  std::optional<std::string> parentId;
  if (!parent) {
    engine::Log::Warning("character \"", self->Path(), "\" has no parent at first registration; its record names none");
  } else if (parent->CompareTag(Constants::TAG_LAYER)) {
    type = ParentType::LAYER;
    if (auto* layer = parent->GetComponent<LayerController>()) parentId = layer->GenerateLayerId();
  } else if (parent->CompareTag(Constants::TAG_OBJECT_MOVABLE)) {
    type = ParentType::MOVABLE_OBJECT;
    if (auto* prop = parent->GetComponent<MovableObjectBehaviour>()) parentId = prop->GenerateMovableObjectId();
  } else if (auto* fixture = parent->GetComponent<UnmovableObjectBehaviour>()) {
    parentId = fixture->GenerateUnmovableObjectId();
  }
  if (parent && !parentId)
    engine::Log::Warning("character \"", self->Path(), "\" hangs under \"", parent->Path(),
                         "\", which has no layer, prop or fixture component; its record names no parent");
  m.DefaultParentType = m.CurrentParentType = type;
  m.DefaultParentId = m.CurrentParentId = parentId;
  return m;
}

void CharacterBehaviour::SetAnimationOnStart() {}

// --- the drag loop's calls (only their state switch so far) ---

void CharacterBehaviour::OnHeld() {
  characterIsHeld = true;
  characterIsReleased = false;
}

void CharacterBehaviour::OnSettled(engine::SceneObject* /*holder*/) {
  characterIsHeld = false;
  characterIsReleased = false;
}

void CharacterBehaviour::OnReleased() {
  characterIsHeld = false;
  characterIsReleased = true;
}

void CharacterBehaviour::ReleaseHeldObjects(HandType /*handType*/, engine::SceneObject* /*exceptionalObjectThatWillNotReleased*/) {}
void CharacterBehaviour::TriggerHulahopEndAnimation() {}
void CharacterBehaviour::StopReadingBookAnimation() {}
void CharacterBehaviour::SetReadingSpriteNull() {}

}  // namespace game
