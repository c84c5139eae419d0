#pragma once
// Typed access to the preference keys of the saved world.
//
// Bools are stored as ints: 1 is true, anything else false. A list, map or
// record is stored as its JSON text (custom_json_converter.h); reading one
// never fails: an absent key, empty text or the text null gives an empty list,
// an empty map or a new record, and every read returns a fresh value.
//
// Text that is present but unreadable (corrupt, cut short, of the wrong shape)
// must not cost the child the world nor stop the start: the read logs it, keeps
// the text aside under the key + "_UNREADABLE" and returns the empty value. An
// older copy is never overwritten: a different unreadable text goes under
// "_UNREADABLE_2", "_UNREADABLE_3" ... up to kMaxUnreadableCopies, and a text
// already kept is not kept twice. The key itself is left as it is until the
// game next writes it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/models/character_model.h"
#include "game/models/movable_model.h"
#include "game/models/painting_model.h"
#include "game/models/unmovable_model.h"

namespace game {

// Every key of the preference store the game uses, with its exact text.
struct PrefKeys {
  static constexpr std::string_view IS_ALL_OBJECTS_SAVED_TO_LIST = "IS_ALL_OBJECTS_SAVED_TO_LIST";
  static constexpr std::string_view MOVABLE_OBJECTS = "MOVABLE_OBJECTS";
  static constexpr std::string_view UNMOVABLE_OBJECTS = "UNMOVABLE_OBJECTS";
  static constexpr std::string_view CHARACTER_OBJECTS = "CHARACTER_OBJECTS";
  static constexpr std::string_view LIGHT_STATES = "LIGHT_STATES";
  static constexpr std::string_view CAMERA_POSITION = "CAMERA_POSITION";
  static constexpr std::string_view PAINTING_OBJECTS = "PAINTING_OBJECTS";
  static constexpr std::string_view CURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT =
      "CURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT";
  static constexpr std::string_view IS_SOUND_ON = "IS_SOUND_ON";  // the home page's switches
  static constexpr std::string_view IS_MUSIC_ON = "IS_MUSIC_ON";
  static constexpr std::string_view sound = "sound";  // the game scene's sound table
  static constexpr std::string_view music = "music";
  static constexpr std::string_view IS_AQUARIUS_FULL = "IS_AQUARIUS_FULL";
  static constexpr std::string_view IS_GLASS_FULL = "IS_GLASS_FULL";
  static constexpr std::string_view CarafeStates = "CarafeStates";
  // The identity of the child spinning the hula hoop; absent or empty: nobody.
  static constexpr std::string_view HULAHOP_CHARACTER = "HULAHOP_CHARACTER";
  // The fruit corner: which fruits and slices show, by name, and the slices eaten since
  // the fruits last came back.
  static constexpr std::string_view FRUIT_STATES = "FRUIT_STATES";
  static constexpr std::string_view FRUIT_PIECE_NUMBER = "FRUIT_PIECE_NUMBER";
  static constexpr std::string_view IS_CHARACTER_SELECTION_BUTTON_CLICKED_FOR_FIRST_TIME =
      "IS_CHARACTER_SELECTION_BUTTON_CLICKED_FOR_FIRST_TIME";
  static constexpr std::string_view BOOL_TUTORIAL_IS_DONE = "BOOL_TUTORIAL_IS_DONE";
  // Appended to a key whose unreadable text is kept aside.
  static constexpr std::string_view UNREADABLE_SUFFIX = "_UNREADABLE";
  // Appended to a key whose readable text is kept aside before a registration replaces it.
  static constexpr std::string_view REPLACED_SUFFIX = "_REPLACED";
  // How many identity migrations (identity_migrations.h) the saved records went through.
  static constexpr std::string_view SAVED_IDENTITY_VERSION = "SAVED_IDENTITY_VERSION";

  // A plant's key: its name followed directly by "PLANT_LAST_SPRITE_NUMBER" ("Plant2PLANT_LAST_SPRITE_NUMBER").
  static std::string PlantLastSpriteNumber(std::string_view plantName);
};

// One static getter per key, named like the key, and one setter, Set + the key.
// Writing nullptr stores the text null (read back as the empty value).
class PlayerPrefsUtils {
 public:
  static constexpr int kMaxUnreadableCopies = 10;

  static bool IS_ALL_OBJECTS_SAVED_TO_LIST();  // default false
  static void SetIS_ALL_OBJECTS_SAVED_TO_LIST(bool value);

  static std::vector<MovableModel> MOVABLE_OBJECTS();
  static void SetMOVABLE_OBJECTS(const std::vector<MovableModel>& value);
  static void SetMOVABLE_OBJECTS(std::nullptr_t);

  static std::vector<UnmovableModel> UNMOVABLE_OBJECTS();
  static void SetUNMOVABLE_OBJECTS(const std::vector<UnmovableModel>& value);
  static void SetUNMOVABLE_OBJECTS(std::nullptr_t);

  static std::vector<CharacterModel> CHARACTER_OBJECTS();
  static void SetCHARACTER_OBJECTS(const std::vector<CharacterModel>& value);
  static void SetCHARACTER_OBJECTS(std::nullptr_t);

  // Light identity -> the light is on.
  static std::map<std::string, bool> LIGHT_STATES();
  static void SetLIGHT_STATES(const std::map<std::string, bool>& value);
  static void SetLIGHT_STATES(std::nullptr_t);

  // Fruit or slice name -> it shows.
  static std::map<std::string, bool> FRUIT_STATES();
  static void SetFRUIT_STATES(const std::map<std::string, bool>& value);

  static int32_t FRUIT_PIECE_NUMBER();  // default 0
  static void SetFRUIT_PIECE_NUMBER(int32_t value);

  static float CAMERA_POSITION();  // the camera's world x; default 0
  static void SetCAMERA_POSITION(float value);

  static PaintingModel PAINTING_OBJECTS();
  static void SetPAINTING_OBJECTS(const PaintingModel& value);
  static void SetPAINTING_OBJECTS(std::nullptr_t);

  static int32_t CURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT();  // default 0
  static void SetCURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT(int32_t value);

  static bool IS_SOUND_ON();  // default true
  static void SetIS_SOUND_ON(bool value);
  static bool IS_MUSIC_ON();  // default true
  static void SetIS_MUSIC_ON(bool value);

  // Stored under "IS_CHARACTER_SELECTION_BUTTON_CLICKED_FOR_FIRST_TIME"; default false.
  static bool IS_CHARACTER_SELECTION_BUTTON_CLICKED_FIRST_TIME();
  static void SetIS_CHARACTER_SELECTION_BUTTON_CLICKED_FIRST_TIME(bool value);

  static bool IS_AQUARIUS_FULL();  // default false
  static void SetIS_AQUARIUS_FULL(bool value);
  static bool IS_GLASS_FULL();  // default false
  static void SetIS_GLASS_FULL(bool value);
  static std::string HULAHOP_CHARACTER();  // default empty
  static void SetHULAHOP_CHARACTER(const std::string& value);  // empty: the key goes

  // Keeps the present text of `key` under key + "_REPLACED" (numbered like the
  // unreadable copies, never overwriting one) before the game replaces it; logged.
  // False when no copy could be kept: then the text must not be replaced.
  [[nodiscard]] static bool KeepReplacedText(std::string_view key, const std::string& why, std::string_view goesOnWith);

  // Default 0: records formed before any identity migration.
  static int32_t SAVED_IDENTITY_VERSION();
  static void SetSAVED_IDENTITY_VERSION(int32_t value);

  // "an int", "a float" or "a text": the kind `key` holds; null when absent.
  static const char* StoredKind(std::string_view key);

  // Back to a first run: the three lists null, the camera at 0, and
  // IS_ALL_OBJECTS_SAVED_TO_LIST false, in that order. Other keys are untouched.
  static void ResetAllSavings();
};

}  // namespace game
