#pragma once
// Scene-file fields of the world room's components: the alphabet board, its words and the globe.

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterWorldRoomComponents(engine::ComponentRegistry& registry);

}  // namespace game
