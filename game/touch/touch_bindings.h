#pragma once
// Scene-file bindings of the drag loop, the camera controller and the alternate drags.

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterTouchComponents(engine::ComponentRegistry& registry);

}  // namespace game
