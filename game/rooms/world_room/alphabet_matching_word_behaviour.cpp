/*
 * Moves a word's extra letter pieces between the word and a shelf, changing each piece's home to
 * match. Awake records the pieces with their local positions before any of these moves, and both
 * moves walk that record instead of the children, since a piece on the shelf is no longer a child
 * of the word. Children without a MovableObjectBehaviour are passed over.
 */
#include "game/rooms/world_room/alphabet_matching_word_behaviour.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/props/movable_object_behaviour.h"

namespace game {

void AlphabetMatchingWordBehaviour::Awake() { RecordDuplicatedCharacters(); }

void AlphabetMatchingWordBehaviour::RecordDuplicatedCharacters() {
  duplicatedCharactersDictionary.clear();
  const auto& children = gameObject()->children();
  // Child 0 is left out: with children A, B and C the record holds B and C.
  for (size_t i = 1; i < children.size(); ++i)
    duplicatedCharactersDictionary.emplace_back(children[i].get(), children[i]->localPosition());
}

void AlphabetMatchingWordBehaviour::SetDuplicatedCharactersParentAsAlphabetShelf(engine::SceneObject* alphabetShelf,
                                                                              bool isEventInitialized) {
  if (!alphabetShelf) return;
  if (duplicatedCharactersDictionary.empty()) RecordDuplicatedCharacters();
  engine::SceneObject* word = gameObject();
  for (auto& [letter, authored] : duplicatedCharactersDictionary) {
    auto* piece = letter->GetComponent<MovableObjectBehaviour>();
    if (!piece) {
      engine::Log::Warning("extra letter ", letter->Path(), " of word ", word->Path(), " is no prop; left alone");
      continue;
    }
    letter->SetParent(alphabetShelf, true);
    piece->defaultParent = alphabetShelf;
    if (isEventInitialized) {
      piece->defaultPosition = letter->localPosition();
    } else {
      // Home is the place in the word; where the saved world put it stays.
      const engine::Vector3 kept = letter->localPosition();
      // The detour through the word turns the word-local authored place into a shelf-local one.
      // The kept place was read under the shelf, so it is put back only after the return there.
      letter->SetParent(word, true);
      letter->SetLocalPosition(authored);
      letter->SetParent(alphabetShelf, true);
      piece->defaultPosition = letter->localPosition();
      letter->SetLocalPosition(kept);
    }
    piece->UpdateObjectAttributesAfterChangesOnParentAndPosition();
  }
}

void AlphabetMatchingWordBehaviour::SetDuplicatedCharactersParentAsDefault() {
  engine::SceneObject* word = gameObject();
  for (auto& [letter, authored] : duplicatedCharactersDictionary) {
    auto* piece = letter->GetComponent<MovableObjectBehaviour>();
    if (!piece) continue;
    letter->SetParent(word, true);
    piece->defaultParent = word;
    piece->defaultPosition = authored;
    // The authored place is local to the word, so it fits only after the reparenting above.
    letter->SetLocalPosition(authored);
    piece->UpdateObjectAttributesAfterChangesOnParentAndPosition();
  }
}

}  // namespace game
