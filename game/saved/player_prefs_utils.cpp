/*
 * Turns the preference keys of the saved world into typed getters and setters over
 * engine::PlayerPrefs. Bools pass through GetBool and SetBool; lists, maps and records pass
 * through GetJson and SetJson as JSON text; the other numbers and the hula hop identity go
 * straight to the store. Nothing is cached here, so every getter reads the store again. A getter
 * that meets unreadable text runs through GetJson, KeepUnreadable and KeepTextAside, so a read can
 * itself write a backup key. KeepReplacedText shares that copying and has to run before the setter
 * that replaces the text.
 */
#include "game/saved/player_prefs_utils.h"

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"
#include "game/helpers/constants.h"
#include "game/saved/custom_json_converter.h"

namespace game {
namespace {

using engine::PlayerPrefs;

std::string Key(std::string_view key) { return std::string(key); }

// The default is handed over as 1 or 0, so one comparison serves both an absent key and a stored
// number. A stored 2 reads as false even where the default is true, because the default counts
// only when the key is absent.
bool GetBool(std::string_view key, bool defaultValue) { return PlayerPrefs::GetInt(Key(key), defaultValue ? 1 : 0) == 1; }
void SetBool(std::string_view key, bool value) { PlayerPrefs::SetInt(Key(key), value ? 1 : 0); }

// Keeps `text` of `key` under the first free key + `suffix` (+ "_2", "_3" ...),
// unless the same text is kept there already; `what` says why, for the log.
// False when every copy is taken by other texts.
bool KeepTextAside(const std::string& key, const std::string& text, std::string_view suffix, const std::string& what,
                   std::string_view goesOnWith) {
  const std::string base = key + std::string(suffix);
  for (int i = 1; i <= PlayerPrefsUtils::kMaxUnreadableCopies; ++i) {
    // With "MOVABLE_OBJECTS" and "_UNREADABLE", i = 1 tries "MOVABLE_OBJECTS_UNREADABLE", i = 2
    // tries "MOVABLE_OBJECTS_UNREADABLE_2", and i = 10 is the last try.
    const std::string backup = i == 1 ? base : base + "_" + std::to_string(i);
    // The first free name ends the search, so copies fill up in order without gaps. An equal text
    // kept earlier is therefore met before the free name is reached.
    if (!PlayerPrefs::HasKey(backup)) {
      PlayerPrefs::SetString(backup, text);
      engine::Log::Warning("saved \"", key, "\" ", what, "; its text (", text.size(), " bytes) is kept under \"", backup,
                           "\" and the game goes on with ", goesOnWith);
      return true;
    }
    // Unreadable text stays under its own key until the next write, so each further read of that
    // key arrives here with the same text. Without this comparison, ten reads of one damaged list
    // would use up all ten names.
    if (PlayerPrefs::GetString(backup) == text) {
      engine::Log::Warning("saved \"", key, "\" ", what, "; the same text is kept under \"", backup,
                           "\" already and the game goes on with ", goesOnWith);
      return true;
    }
  }
  // Reached only when all the names hold other texts. Nothing has been written at this point,
  // neither a copy nor the key itself, and the false result tells the caller that no copy exists.
  engine::Log::Error("saved \"", key, "\" ", what, "; ", PlayerPrefsUtils::kMaxUnreadableCopies,
                     " other texts are kept under \"", base, "\"... already, so this one stays only under \"", key,
                     "\" until the game writes it again");
  return false;
}

// The result is dropped on purpose: a read has to return a value whether or not a copy could be
// kept. KeepReplacedText, in contrast, passes the result on, since its caller can still hold back
// the write.
void KeepUnreadable(const std::string& key, const std::string& text, const std::string& why,
                    std::string_view goesOnWith) {
  (void)KeepTextAside(key, text, PrefKeys::UNREADABLE_SUFFIX, "cannot be read (" + why + ")", goesOnWith);
}

template <typename T> T GetJson(std::string_view key, std::string_view goesOnWith) {
  const std::string k = Key(key);
  std::string text = PlayerPrefs::GetString(k);
  JsonRead<T> read = CustomJsonConverter::Read<T>(text);
  // The parsed value is moved out, which spares a copy of a whole list; `read` is not used again
  // on this path.
  if (read.value) return std::move(*read.value);
  // No value came out, which has two causes. Absent, empty or null text is an ordinary empty state
  // and passes silently; only text that failed to parse is copied aside, with the parser's error
  // in the log line. Both end in the same T{}.
  if (read.unreadable()) KeepUnreadable(k, text, read.error, goesOnWith);
  return T{};
}

template <typename T> void SetJson(std::string_view key, const T& value) {
  PlayerPrefs::SetString(Key(key), CustomJsonConverter::SerializeObject(value));
}

// Writes the JSON text for null instead of deleting the key, so HasKey still finds it, while
// GetJson answers with T{} and makes no backup copy.
void SetNull(std::string_view key) { PlayerPrefs::SetString(Key(key), CustomJsonConverter::SerializeObject(nullptr)); }

// Only wording for the log line of KeepTextAside; the value actually returned is the T{} in
// GetJson.
constexpr std::string_view kEmptyList = "an empty list";

}  // namespace

std::string PrefKeys::PlantLastSpriteNumber(std::string_view plantName) {
  std::string key(plantName);
  key += Constants::KEY_PLANT_LAST_SPRITE_NUMBER;
  return key;
}

bool PlayerPrefsUtils::IS_ALL_OBJECTS_SAVED_TO_LIST() { return GetBool(PrefKeys::IS_ALL_OBJECTS_SAVED_TO_LIST, false); }
void PlayerPrefsUtils::SetIS_ALL_OBJECTS_SAVED_TO_LIST(bool v) { SetBool(PrefKeys::IS_ALL_OBJECTS_SAVED_TO_LIST, v); }

std::vector<MovableModel> PlayerPrefsUtils::MOVABLE_OBJECTS() {
  return GetJson<std::vector<MovableModel>>(PrefKeys::MOVABLE_OBJECTS, kEmptyList);
}
void PlayerPrefsUtils::SetMOVABLE_OBJECTS(const std::vector<MovableModel>& v) { SetJson(PrefKeys::MOVABLE_OBJECTS, v); }
void PlayerPrefsUtils::SetMOVABLE_OBJECTS(std::nullptr_t) { SetNull(PrefKeys::MOVABLE_OBJECTS); }

std::vector<UnmovableModel> PlayerPrefsUtils::UNMOVABLE_OBJECTS() {
  return GetJson<std::vector<UnmovableModel>>(PrefKeys::UNMOVABLE_OBJECTS, kEmptyList);
}
void PlayerPrefsUtils::SetUNMOVABLE_OBJECTS(const std::vector<UnmovableModel>& v) {
  SetJson(PrefKeys::UNMOVABLE_OBJECTS, v);
}
void PlayerPrefsUtils::SetUNMOVABLE_OBJECTS(std::nullptr_t) { SetNull(PrefKeys::UNMOVABLE_OBJECTS); }

std::vector<CharacterModel> PlayerPrefsUtils::CHARACTER_OBJECTS() {
  return GetJson<std::vector<CharacterModel>>(PrefKeys::CHARACTER_OBJECTS, kEmptyList);
}
void PlayerPrefsUtils::SetCHARACTER_OBJECTS(const std::vector<CharacterModel>& v) {
  SetJson(PrefKeys::CHARACTER_OBJECTS, v);
}
void PlayerPrefsUtils::SetCHARACTER_OBJECTS(std::nullptr_t) { SetNull(PrefKeys::CHARACTER_OBJECTS); }

std::map<std::string, bool> PlayerPrefsUtils::LIGHT_STATES() {
  return GetJson<std::map<std::string, bool>>(PrefKeys::LIGHT_STATES, "an empty map");
}
void PlayerPrefsUtils::SetLIGHT_STATES(const std::map<std::string, bool>& v) { SetJson(PrefKeys::LIGHT_STATES, v); }
void PlayerPrefsUtils::SetLIGHT_STATES(std::nullptr_t) { SetNull(PrefKeys::LIGHT_STATES); }

std::map<std::string, bool> PlayerPrefsUtils::FRUIT_STATES() {
  return GetJson<std::map<std::string, bool>>(PrefKeys::FRUIT_STATES, "an empty map");
}
void PlayerPrefsUtils::SetFRUIT_STATES(const std::map<std::string, bool>& v) { SetJson(PrefKeys::FRUIT_STATES, v); }

int32_t PlayerPrefsUtils::FRUIT_PIECE_NUMBER() { return PlayerPrefs::GetInt(Key(PrefKeys::FRUIT_PIECE_NUMBER), 0); }
void PlayerPrefsUtils::SetFRUIT_PIECE_NUMBER(int32_t v) { PlayerPrefs::SetInt(Key(PrefKeys::FRUIT_PIECE_NUMBER), v); }

float PlayerPrefsUtils::CAMERA_POSITION() { return PlayerPrefs::GetFloat(Key(PrefKeys::CAMERA_POSITION), 0.0f); }
void PlayerPrefsUtils::SetCAMERA_POSITION(float v) { PlayerPrefs::SetFloat(Key(PrefKeys::CAMERA_POSITION), v); }

PaintingModel PlayerPrefsUtils::PAINTING_OBJECTS() {
  return GetJson<PaintingModel>(PrefKeys::PAINTING_OBJECTS, "a new PaintingModel");
}
void PlayerPrefsUtils::SetPAINTING_OBJECTS(const PaintingModel& v) { SetJson(PrefKeys::PAINTING_OBJECTS, v); }
void PlayerPrefsUtils::SetPAINTING_OBJECTS(std::nullptr_t) { SetNull(PrefKeys::PAINTING_OBJECTS); }

int32_t PlayerPrefsUtils::CURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT() {
  return PlayerPrefs::GetInt(Key(PrefKeys::CURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT), 0);
}
void PlayerPrefsUtils::SetCURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT(int32_t v) {
  PlayerPrefs::SetInt(Key(PrefKeys::CURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT), v);
}

bool PlayerPrefsUtils::IS_SOUND_ON() { return GetBool(PrefKeys::IS_SOUND_ON, true); }
void PlayerPrefsUtils::SetIS_SOUND_ON(bool v) { SetBool(PrefKeys::IS_SOUND_ON, v); }
bool PlayerPrefsUtils::IS_MUSIC_ON() { return GetBool(PrefKeys::IS_MUSIC_ON, true); }
void PlayerPrefsUtils::SetIS_MUSIC_ON(bool v) { SetBool(PrefKeys::IS_MUSIC_ON, v); }

bool PlayerPrefsUtils::IS_CHARACTER_SELECTION_BUTTON_CLICKED_FIRST_TIME() {
  return GetBool(PrefKeys::IS_CHARACTER_SELECTION_BUTTON_CLICKED_FOR_FIRST_TIME, false);
}
void PlayerPrefsUtils::SetIS_CHARACTER_SELECTION_BUTTON_CLICKED_FIRST_TIME(bool v) {
  SetBool(PrefKeys::IS_CHARACTER_SELECTION_BUTTON_CLICKED_FOR_FIRST_TIME, v);
}

bool PlayerPrefsUtils::IS_AQUARIUS_FULL() { return GetBool(PrefKeys::IS_AQUARIUS_FULL, false); }
void PlayerPrefsUtils::SetIS_AQUARIUS_FULL(bool v) { SetBool(PrefKeys::IS_AQUARIUS_FULL, v); }
bool PlayerPrefsUtils::IS_GLASS_FULL() { return GetBool(PrefKeys::IS_GLASS_FULL, false); }
void PlayerPrefsUtils::SetIS_GLASS_FULL(bool v) { SetBool(PrefKeys::IS_GLASS_FULL, v); }

std::string PlayerPrefsUtils::HULAHOP_CHARACTER() { return PlayerPrefs::GetString(Key(PrefKeys::HULAHOP_CHARACTER)); }
void PlayerPrefsUtils::SetHULAHOP_CHARACTER(const std::string& v) {
  // An empty identity removes the key, so this setter leaves a single stored form of "nobody"
  // instead of two.
  if (v.empty())
    PlayerPrefs::DeleteKey(Key(PrefKeys::HULAHOP_CHARACTER));
  else
    PlayerPrefs::SetString(Key(PrefKeys::HULAHOP_CHARACTER), v);
}

// Copies what the key holds at the moment of the call, so calling it after the setter would keep
// the new text instead of the old. Calling it again with unchanged text returns true without using
// another name.
bool PlayerPrefsUtils::KeepReplacedText(std::string_view key, const std::string& why, std::string_view goesOnWith) {
  const std::string k = Key(key);
  return KeepTextAside(k, PlayerPrefs::GetString(k), PrefKeys::REPLACED_SUFFIX, "is about to be replaced (" + why + ")",
                goesOnWith);
}

int32_t PlayerPrefsUtils::SAVED_IDENTITY_VERSION() { return PlayerPrefs::GetInt(Key(PrefKeys::SAVED_IDENTITY_VERSION), 0); }
void PlayerPrefsUtils::SetSAVED_IDENTITY_VERSION(int32_t v) { PlayerPrefs::SetInt(Key(PrefKeys::SAVED_IDENTITY_VERSION), v); }

// The store is asked for no kind directly; the kind is found by reading with two different
// defaults. A getter of the wrong kind hands back its default, so it answers 0 to the first read
// and 1 to the second, and neither test holds. A stored int gives the same number twice, which
// cannot equal both: a stored 0 fails the second test, a stored 1 the first, and 5 already shows
// in the first. The float test works the same way, and what is left is a text.
const char* PlayerPrefsUtils::StoredKind(std::string_view key) {
  const std::string k = Key(key);
  if (!PlayerPrefs::HasKey(k)) return nullptr;
  if (PlayerPrefs::GetInt(k, 0) != 0 || PlayerPrefs::GetInt(k, 1) != 1) return "an int";
  if (PlayerPrefs::GetFloat(k, 0) != 0 || PlayerPrefs::GetFloat(k, 1) != 1) return "a float";
  return "a text";
}

// The lists get the null text and the camera and flag get their default values, so those keys stay
// present; only the hula hop key is deleted, through the empty text given to its setter.
void PlayerPrefsUtils::ResetAllSavings() {
  SetMOVABLE_OBJECTS(nullptr);
  SetUNMOVABLE_OBJECTS(nullptr);
  SetCHARACTER_OBJECTS(nullptr);
  SetCAMERA_POSITION(0.0f);
  SetIS_ALL_OBJECTS_SAVED_TO_LIST(false);
  SetHULAHOP_CHARACTER("");  // every child goes home, the hoop too
}

}  // namespace game
