#pragma once
// Layer masks for physics queries: bit n selects SceneObject::layer n.

#include <cstdint>

#include "engine/core/scene_object.h"

namespace engine {

constexpr int kAllLayers = -1;
constexpr int kIgnoreRaycastLayerMask = 1 << kLayerIgnoreRaycast;
// Every layer but "Ignore Raycast": what a query looks at when not told otherwise.
constexpr int kDefaultRaycastLayers = ~kIgnoreRaycastLayerMask;

// Layers outside [0, 31] are in no mask.
constexpr bool LayerInMask(int layer, int mask) {
  return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
}

}  // namespace engine
