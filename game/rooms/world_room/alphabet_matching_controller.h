#pragma once
// The alphabet board, one per scene: one word at a time is shown, in a fixed order;
// the child drags the shelf's letters onto its places. When every place holds its
// letter, the completion sound plays, the letters jump back to the shelf and the
// next word shows. The current word is saved under
// "CURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT"; the letters' places in their records.

#include <vector>

#include "engine/core/component.h"
#include "engine/time/routine.h"
#include "game/models/limited_movement_struct.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

class AlphabetMatchingController : public engine::ComponentBase<AlphabetMatchingController> {
 public:
  static constexpr const char* kTypeName = "AlphabetMatchingController";

  // The scene's controller: set at creation, cleared when it goes.
  static inline AlphabetMatchingController* Instance = nullptr;

  // Scene: the shelf, a limited-position fixture whose places are the current word's
  // and whose children are the letters.
  engine::SceneObject* alphabetShelf = nullptr;
  engine::SceneObject* wordMaskContainer = nullptr;     // scene: the words, in word order
  std::vector<engine::SceneObject*> wordContainers;     // the words, filled at creation
  engine::SceneObject* currentWord = nullptr;
  bool isEventInitialized = false;  // the first word since the scene started is set up
  engine::AudioSource* audioSource = nullptr;  // its own, taken at creation

  int StartPriority() const override;
  void Awake() override;
  // Shows the saved word; its places are on the shelf before the letters start, so a
  // letter the saved world left on a place keeps the home it was built with.
  void Start() override;
  void OnDestroy() override;

  // After a letter snapped into a place: when every place holds its letter, moves on to
  // the next word (the last wraps to the first), plays "elakin", sends every letter home
  // at once and shows the next word 0.1 s later. True when the word was complete.
  bool CheckWordCompletion();

  // Shows the saved word, hides the others; 0.1 s later its extra letters join the
  // shelf and its places become the shelf's. On the first word since the scene started,
  // 0.2 s after that the places whose letters the saved world left on them count as filled.
  engine::Routine SetCurrentWord();
  // Sets the active flag of the object and of everything under it.
  static void SetActiveTransfromAndAllChildren(engine::SceneObject* transform, bool value);
  // Clears every shelf place, then copies the word's places in from the first; the shelf
  // grows to fit a word with more places than it has.
  static void UpdateAlphabetShelfLimitedMovementStruct(const std::vector<LimitedMovementStruct>& currentWordLMS,
                                                       std::vector<LimitedMovementStruct>& alphabetShelfLMS);
  // Marks filled each of the word's places whose letter lies within 1.0 of it.
  void SetWordCharacterSlotsAvailability();
  // Every letter on the shelf back at its home at once, and saved there.
  void RefreshAlphabetShelf();

 private:
  // The saved word index, or 0 (saved again, with a log line) when it names no word.
  int CurrentWordIndex() const;
  std::vector<LimitedMovementStruct>* ShelfPlaces() const;
};

}  // namespace game
