#pragma once
// Scene-file fields of the world's components: the sections container, sections,
// layers, fixtures and light switches.

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterWorldComponents(engine::ComponentRegistry& registry);

}  // namespace game
