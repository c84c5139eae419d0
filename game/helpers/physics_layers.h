#pragma once
// The physics layers of the school and which of them meet.

namespace engine {
class PhysicsWorld;
}

namespace game {

// Props rest on floors and fixtures, never on one another: a prop stopped on another
// prop would hang there unsaved, since only floors and fixtures settle a falling prop.
inline constexpr int kLayerProps = 9;

void ConfigurePhysicsLayers(engine::PhysicsWorld& world);

}  // namespace game
