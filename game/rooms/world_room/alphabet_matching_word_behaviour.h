#pragma once
// One word of the alphabet board: its letter places, and its own extra letter pieces
// (its children from the second on), which join the shelf while the word is shown
// and go back inside the word, hidden with it, once it is spelled.

#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/models/limited_movement_struct.h"

namespace engine {
class SceneObject;
}

namespace game {

class AlphabetMatchingWordBehaviour : public engine::ComponentBase<AlphabetMatchingWordBehaviour> {
 public:
  static constexpr const char* kTypeName = "AlphabetMatchingWordBehaviour";

  // Scene: one entry per letter of the word, in the shelf's local space.
  std::vector<LimitedMovementStruct> limitedMovementObjectsAvaliablePositionArray;
  // The extra letter pieces with their local places inside the word, in child order.
  std::vector<std::pair<engine::SceneObject*, engine::Vector3>> duplicatedCharactersDictionary;

  // Records the extra letters (children from index 1) and their places.
  void Awake() override;

  // Moves the extra letters onto the shelf and makes it their home. On the first word
  // since the scene started (`isEventInitialized` false) their home is their place in
  // the word while they stay where the saved world put them; later, where they are.
  void SetDuplicatedCharactersParentAsAlphabetShelf(engine::SceneObject* alphabetShelf, bool isEventInitialized);
  // Puts the extra letters back at their places inside the word, which is their home again.
  void SetDuplicatedCharactersParentAsDefault();

 private:
  void RecordDuplicatedCharacters();
};

}  // namespace game
