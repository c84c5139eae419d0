#pragma once
// The fields of colliders and bodies that the physics world reads at each step (a
// collider's shape and trigger flag, a body's `simulated`). Every assignment is counted:
// while the count stands still, the world looks only at colliders whose objects moved.

#include <cstdint>

#include "engine/core/noticed.h"

namespace engine {

struct PhysicsFieldChanges {
  static inline uint64_t changes = 0;
};
template <typename T> using PhysicsField = Noticed<T, PhysicsFieldChanges>;

}  // namespace engine
