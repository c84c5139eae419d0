// Registers the school's components, and the engine's, with the content loader.
#include "game/game_components.h"

#include "engine/content/component_registry.h"

void RegisterAllComponents(engine::ComponentRegistry& registry) {
  // Each engine module and each game area adds its Register...(registry) call here.
  (void)registry;
}
