/*
 * Walks the alphabet board through its words by lending each word's places to the shelf. Start
 * copies the saved word's places over and starts SetCurrentWord, which shows the word and copies
 * them again; CheckWordCompletion then reads the filled marks on the shelf, saves the next index,
 * sends the letters home and starts SetCurrentWord anew. The saved index and the shelf's place
 * array are the state these steps share, so the index has to be saved before the coroutine starts.
 */
#include "game/rooms/world_room/alphabet_matching_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/frontend/sound_manager.h"
#include "game/helpers/constants.h"
#include "game/helpers/start_order.h"
#include "game/props/movable_object_behaviour.h"
#include "game/rooms/world_room/alphabet_matching_word_behaviour.h"
#include "game/saved/player_prefs_utils.h"
#include "game/world/unmovable_object_behaviour.h"

namespace game {

namespace {
constexpr double kWordSetUpSeconds = 0.1;
constexpr double kRestoredPlacesSeconds = 0.2;
}  // namespace

int AlphabetMatchingController::StartPriority() const { return StartOrder::kSceneController; }

void AlphabetMatchingController::Awake() {
  if (Instance && Instance != this)
    engine::Log::Warning("a second AlphabetMatchingController on ", gameObject()->Path(), " takes over");
  Instance = this;
  // SetWordContainerList: a copy lists its own words.
  wordContainers.clear();
  // The pointers are borrowed; the container's children own the words.
  if (wordMaskContainer)
    for (const auto& word : wordMaskContainer->children()) wordContainers.push_back(word.get());
  audioSource = gameObject()->GetComponent<engine::AudioSource>();
}

void AlphabetMatchingController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// Points at the fixture's own array, so writing through it changes the shelf itself. Null when the
// shelf or its UnmovableObjectBehaviour is missing.
std::vector<LimitedMovementStruct>* AlphabetMatchingController::ShelfPlaces() const {
  auto* shelf = alphabetShelf ? alphabetShelf->GetComponent<UnmovableObjectBehaviour>() : nullptr;
  return shelf ? &shelf->limitedMovementObjectsAvaliablePositionArray : nullptr;
}

// Const, yet it may write the save: with five words a saved 7 is replaced by 0. Without words the
// index comes back as it is and the save is left alone.
int AlphabetMatchingController::CurrentWordIndex() const {
  const int index = PlayerPrefsUtils::CURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT();
  if (index >= 0 && index < static_cast<int>(wordContainers.size())) return index;
  if (wordContainers.empty()) return index;
  // A board left empty until the world is reset would be all the child sees of it.
  engine::Log::Warning("saved word index ", index, " names none of the ", wordContainers.size(),
                       " words; the first word is shown");
  PlayerPrefsUtils::SetCURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT(0);
  return 0;
}

void AlphabetMatchingController::Start() {
  if (!alphabetShelf || !ShelfPlaces()) {
    engine::Log::Warning("alphabet board ", gameObject()->Path(), " has no shelf with places; no word is shown");
    return;
  }
  // The letters' own start reads the shelf's places to find their homes.
  const int index = CurrentWordIndex();
  for (engine::SceneObject* word : wordContainers)
    if (word->GetSiblingIndex() == index)
      if (auto* w = word->GetComponent<AlphabetMatchingWordBehaviour>())
        UpdateAlphabetShelfLimitedMovementStruct(w->limitedMovementObjectsAvaliablePositionArray, *ShelfPlaces());
  StartCoroutine(SetCurrentWord());
}

engine::Routine AlphabetMatchingController::SetCurrentWord() {
  const int index = CurrentWordIndex();
  engine::SceneObject* shown = nullptr;
  // Every other word is hidden at once, so none shows over the current one meanwhile.
  for (engine::SceneObject* word : wordContainers) {
    const bool isCurrent = word->GetSiblingIndex() == index;
    SetActiveTransfromAndAllChildren(word, isCurrent);
    if (isCurrent && !shown) shown = word;
  }
  if (!shown) co_return;
  currentWord = shown;
  co_await engine::WaitSeconds(kWordSetUpSeconds);
  auto* word = shown->GetComponent<AlphabetMatchingWordBehaviour>();
  std::vector<LimitedMovementStruct>* shelfPlaces = ShelfPlaces();
  if (!word || !shelfPlaces) {
    engine::Log::Warning("word ", shown->Path(), " has no AlphabetMatchingWordBehaviour; it cannot be spelled");
    co_return;
  }
  // Gets the flag while it is still false for the first word; it is set only further down.
  word->SetDuplicatedCharactersParentAsAlphabetShelf(alphabetShelf, isEventInitialized);
  UpdateAlphabetShelfLimitedMovementStruct(word->limitedMovementObjectsAvaliablePositionArray, *shelfPlaces);
  // Only the first word can find letters already on its places, left there by the saved world;
  // later words start after RefreshAlphabetShelf has sent the letters home.
  if (!isEventInitialized) {
    isEventInitialized = true;
    co_await engine::WaitSeconds(kRestoredPlacesSeconds);
    SetWordCharacterSlotsAvailability();
  }
}

void AlphabetMatchingController::SetActiveTransfromAndAllChildren(engine::SceneObject* transform, bool value) {
  if (!transform) return;
  transform->SetActive(value);
  for (const auto& child : transform->children()) SetActiveTransfromAndAllChildren(child.get(), value);
}

void AlphabetMatchingController::UpdateAlphabetShelfLimitedMovementStruct(
    const std::vector<LimitedMovementStruct>& currentWordLMS, std::vector<LimitedMovementStruct>& alphabetShelfLMS) {
  // Clearing first keeps a longer word's places from lingering: after five places, a word of three
  // fills 0 to 2 and leaves 3 and 4 without a Transform, which CheckWordCompletion skips. The
  // entries are copies, so marks set on the shelf do not reach the word's own array.
  for (LimitedMovementStruct& e : alphabetShelfLMS) e = {};
  if (alphabetShelfLMS.size() < currentWordLMS.size()) alphabetShelfLMS.resize(currentWordLMS.size());
  std::copy(currentWordLMS.begin(), currentWordLMS.end(), alphabetShelfLMS.begin());
}

void AlphabetMatchingController::SetWordCharacterSlotsAvailability() {
  std::vector<LimitedMovementStruct>* shelf = ShelfPlaces();
  auto* word = currentWord ? currentWord->GetComponent<AlphabetMatchingWordBehaviour>() : nullptr;
  if (!shelf || !word) return;
  const size_t n = std::min(word->limitedMovementObjectsAvaliablePositionArray.size(), shelf->size());
  for (size_t i = 0; i < n; ++i) {
    LimitedMovementStruct& place = (*shelf)[i];
    for (const LimitedMovementStruct& other : *shelf) {
      // The place itself is among these, so its own letter is compared; a place without a
      // Transform matches none. Marks are only set here, never cleared.
      if (!other.Transform || other.Transform != place.Transform) continue;
      const engine::Vector3 here = other.Transform->localPosition();
      if (engine::Vector3::Distance(place.GetPosition(here), here) <=
          Constants::MAXIMUM_DISTANCE_TO_MOVE_LIMITED_POSITION)
        place.isSettled = true;
    }
  }
}

bool AlphabetMatchingController::CheckWordCompletion() {
  std::vector<LimitedMovementStruct>* shelf = ShelfPlaces();
  if (!shelf || !currentWord) return false;
  // A place without a Transform is a cleared spare, not a gap in the word.
  for (const LimitedMovementStruct& place : *shelf)
    if (place.Transform && !place.isSettled) return false;

  const int words = static_cast<int>(wordContainers.size());
  // Of five words, 0 to 3 move on by one and 4 goes back to 0.
  if (currentWord->GetSiblingIndex() < words - 1) {
    PlayerPrefsUtils::SetCURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT(CurrentWordIndex() + 1);
  } else {
    PlayerPrefsUtils::SetCURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT(0);
    currentWord->SetActive(false);
  }
  // Comes before the refresh, which takes whatever letters the shelf holds at that moment.
  if (auto* word = currentWord->GetComponent<AlphabetMatchingWordBehaviour>()) word->SetDuplicatedCharactersParentAsDefault();
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::elakin, audioSource, false);
  RefreshAlphabetShelf();
  StartCoroutine(SetCurrentWord());
  return true;
}

void AlphabetMatchingController::RefreshAlphabetShelf() {
  if (!alphabetShelf) return;
  // The letters are gathered first, so a change of parent in the calls below cannot upset the walk
  // over the children.
  std::vector<MovableObjectBehaviour*> letters;
  for (const auto& child : alphabetShelf->children())
    if (auto* piece = child->GetComponent<MovableObjectBehaviour>()) letters.push_back(piece);
  for (MovableObjectBehaviour* piece : letters) {
    piece->SetPositionToDefault();
    piece->UpdateObjectAttributesAfterChangesOnParentAndPosition();
  }
}

}  // namespace game
