#pragma once
// Scene-file bindings of the bodies and colliders.

namespace engine {
class ComponentRegistry;
void RegisterPhysicsComponents(ComponentRegistry& registry);
}  // namespace engine
