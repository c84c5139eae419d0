#pragma once
// The walk every start-up step uses: the object itself first, then its
// descendants depth first, children in sibling order, inactive ones included.

#include <vector>

#include "engine/core/scene_object.h"

namespace game {

// Appends `root` and everything under it to `out`, in walk order.
inline void CollectTree(engine::SceneObject& root, std::vector<engine::SceneObject*>& out) {
  out.push_back(&root);
  for (const auto& child : root.children()) CollectTree(*child, out);
}

inline std::vector<engine::SceneObject*> CollectTree(engine::SceneObject& root) {
  std::vector<engine::SceneObject*> out;
  CollectTree(root, out);
  return out;
}

}  // namespace game
