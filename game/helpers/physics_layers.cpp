#include "game/helpers/physics_layers.h"

#include "engine/physics/physics_world.h"

namespace game {

void ConfigurePhysicsLayers(engine::PhysicsWorld& world) { world.IgnoreLayerCollision(kLayerProps, kLayerProps); }

}  // namespace game
