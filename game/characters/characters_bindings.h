#pragma once
// Scene-file fields of the characters' components.

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterCharactersComponents(engine::ComponentRegistry& registry);

}  // namespace game
