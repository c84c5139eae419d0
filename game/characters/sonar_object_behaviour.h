#pragma once
// A character's sensor (a child with a trigger collider under its feet): reports the
// holders under the character and settles a falling character on the first free
// holder or layer floor it enters.

#include "engine/core/component.h"

namespace game {

class CharacterBehaviour;

class SonarObjectBehaviour : public engine::ComponentBase<SonarObjectBehaviour> {
 public:
  static constexpr const char* kTypeName = "SonarObjectBehaviour";

  CharacterBehaviour* characterBehaviour = nullptr;  // the character reported to; scene field

  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace game
