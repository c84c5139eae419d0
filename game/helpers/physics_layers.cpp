#include "game/helpers/physics_layers.h"

#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"

namespace game {

void ConfigurePhysicsLayers(engine::PhysicsWorld& world) {
  for (int layer = 0; layer < 32; ++layer) {
    world.IgnoreLayerCollision(kLayerProps, layer);
    // The last argument is false only for the hoop's layer, so that pair still collides; ball
    // against ball is ignored too.
    world.IgnoreLayerCollision(kLayerBall, layer, layer != engine::kLayerIgnoreRaycast);
  }
}

}  // namespace game
