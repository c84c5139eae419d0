#include "game/characters/characters_bindings.h"

#include "engine/content/component_registry.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/character_selection_controller.h"

namespace game {

void RegisterCharactersComponents(engine::ComponentRegistry& registry) {
  registry.Add<CharacterBehaviour>()
      .Field("characterRigidbody", &CharacterBehaviour::characterRigidbody)
      .Field("leftHand", &CharacterBehaviour::leftHand)
      .Field("rightHand", &CharacterBehaviour::rightHand)
      .Field("readingBookSpriteObject", &CharacterBehaviour::readingBookSpriteObject)
      .Field("noteParticleRight", &CharacterBehaviour::noteParticleRight)
      .Field("noteParticleLeft", &CharacterBehaviour::noteParticleLeft);
  registry.Add<CharacterSelectionController>()
      .Field("schoolBus", &CharacterSelectionController::schoolBus)
      .Field("busSeatContainer", &CharacterSelectionController::busSeatContainer)
      .Field("backWheels", &CharacterSelectionController::backWheels)
      .Field("frontWheels", &CharacterSelectionController::frontWheels)
      .Field("characterSelectionButton", &CharacterSelectionController::characterSelectionButton);
}

}  // namespace game
