#pragma once
// Where a body or collider sits in a physics world. A copied component starts
// outside any world, so the link resets on copy.

#include <cstdint>

namespace engine {

class PhysicsWorld;

struct PhysicsWorldLink {
  PhysicsWorld* world = nullptr;
  uint32_t index = UINT32_MAX;

  PhysicsWorldLink() = default;
  PhysicsWorldLink(const PhysicsWorldLink&) {}
  PhysicsWorldLink& operator=(const PhysicsWorldLink&) = delete;
  void Reset() {
    world = nullptr;
    index = UINT32_MAX;
  }
};

}  // namespace engine
