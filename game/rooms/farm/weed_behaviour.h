#pragma once
// The tuft of weed pulled from the trough ("Weed"): held to the goat's head it makes the
// goat wait, moved away the goat walks on, let go there the goat eats it and it vanishes.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace game {

class GoatBehaviour;

class WeedBehaviour : public engine::ComponentBase<WeedBehaviour> {
 public:
  static constexpr const char* kTypeName = "WeedBehaviour";

  GoatBehaviour* goatBehaviour = nullptr;  // the goat whose head it touches
  engine::Vector3 firstPos;
  bool isCollideWithGoat = false;
  bool isReleasedToMouth = false;

  void Start() override;
  // Let go: eaten when it is at the goat's head.
  void OnReleased();
  // A goat's head: named "goatKafa", its parent's parent named "Goat".
  static bool CheckIsCollideWithGoatMouth(const engine::SceneObject* collidedObject);
  void ReactiveWeed();

  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace game
