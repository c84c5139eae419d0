#pragma once
// Content bindings of the farm: the goat, the trough and weed, and the drinks.

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterFarmComponents(engine::ComponentRegistry& registry);

}  // namespace game
