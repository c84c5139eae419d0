#pragma once
// The physics layers of the school and which of them meet.

namespace engine {
class PhysicsWorld;
}

namespace game {

// Props pass through every solid collider. Only a prop's sensor settles it, on a floor or
// a fixture that takes it; a prop stopped by anything else (another prop, a light switch,
// the clock, a fixture that does not take it) would hang there, unsaved.
inline constexpr int kLayerProps = 9;
// The basketball, the one prop that bounces: on the hoop's rim and net ("Ignore Raycast"),
// and on nothing else.
inline constexpr int kLayerBall = 10;

void ConfigurePhysicsLayers(engine::PhysicsWorld& world);

}  // namespace game
