#pragma once
// Scene-file fields of the props' components.

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterPropsComponents(engine::ComponentRegistry& registry);

}  // namespace game
