#pragma once
// What must hold of the school whenever it has settled (every finger lifted, nothing
// falling or gliding any more), and across a restart.

#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class InputSystem;
class Runtime;
}  // namespace engine

namespace monkey {

struct Violation {
  std::string rule;    // a short name of what broke, the same for the same fault
  std::string object;  // the object's path, or empty
  std::string detail;  // numbers and names, for the report
  bool SameFault(const Violation& o) const { return rule == o.rule && object == o.object; }
};
std::string Describe(const Violation& v);

// Every prop and child in play: nothing is held or falling, each hangs under a layer,
// fixture, prop or hand and its saved record puts it back there; nothing lies outside
// the row or below its floors; no finger entry is left without its finger.
std::vector<Violation> CheckSettled(engine::Runtime& rt, const engine::InputSystem& input);

// Nothing held, falling, bouncing or moving since `previous` (a snapshot of local
// places, which this refreshes): the world has settled.
bool IsQuiet(engine::Runtime& rt, std::vector<engine::Vector3>& previous);

// Where every saved prop and child rests (by identity) and the camera's x.
struct RestingWorld {
  struct Place {
    std::string path;
    std::string parent;
    engine::Vector3 local;
    bool active = true;
  };
  std::map<std::string, Place> objects;
  float cameraX = 0;
  bool valid = false;  // false: not in the school scene
};
RestingWorld TakeRestingWorld(engine::Runtime& rt);
// What a restart or reload changed of a world it should have brought back as it was.
std::vector<Violation> CompareRestored(const RestingWorld& before, const RestingWorld& after);

}  // namespace monkey
