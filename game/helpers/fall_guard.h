#pragma once
// A net under the whole school. Something falling that has passed every floor, seat and
// the bus (a child the low-drop rule sends below the floors, a child falling past a full
// bus, a prop dropped in the bus) would otherwise fall out of the world until the next
// start. Once it is far below everything it is put back a unit above where it last
// rested, to fall again into the seat or onto the floor that held it; if that fails too,
// it drops into the room at that x, and at last into the first room.

#include <optional>

#include "engine/core/math.h"

namespace game {

class FallGuard {
 public:
  // Far below the bus and the bottom of every room.
  static constexpr float kBelowEverything = -30;

  // The object came to rest at world point `at`.
  void Rested(engine::Vector3 at) {
    lastRest_ = at;
    known_ = true;
    misses_ = 0;
  }
  // Where to put an object falling at world point `at`: nothing while it is still above
  // everything, or when it never rested anywhere.
  std::optional<engine::Vector3> Catch(engine::Vector3 at) {
    if (!known_ || at.y >= kBelowEverything) return std::nullopt;
    switch (++misses_) {
      case 1: return lastRest_ + engine::Vector3{0, 1, 0};
      case 2: return engine::Vector3{lastRest_.x, 0, 0};
      default: return engine::Vector3{0, 0, 0};
    }
  }

 private:
  engine::Vector3 lastRest_;
  bool known_ = false;
  int misses_ = 0;
};

}  // namespace game
