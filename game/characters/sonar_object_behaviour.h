#pragma once
// A character's sensor (a child with a trigger collider under its feet): reports the
// holders under the character and settles a falling character on the first free
// holder or layer floor it enters or, when the finger lifts, already touches. The
// bus's seat container gives a falling character its nearest free seat.

#include "engine/core/component.h"
#include "engine/physics/trigger_stay_listener.h"

namespace game {

class CharacterBehaviour;
class UnmovableObjectBehaviour;

class SonarObjectBehaviour : public engine::ComponentBase<SonarObjectBehaviour>, public engine::TriggerStayListener {
 public:
  static constexpr const char* kTypeName = "SonarObjectBehaviour";

  CharacterBehaviour* characterBehaviour = nullptr;  // the character reported to; scene field

  void OnTriggerEnter2D(engine::Collider2D& other) override;
  // While falling, as an enter: a floor or free holder touched since the carry settles it.
  void OnTriggerStay2D(engine::Collider2D& other) override;
  // Only while falling (the character wakes its pairs when let go).
  bool WantsTriggerStay(const engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

 private:
  // Brings a falling character to rest on `other` when it is a place to rest.
  void SettleFalling(engine::Collider2D& other, UnmovableObjectBehaviour* holder);
};

}  // namespace game
