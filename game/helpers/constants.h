#pragma once
// The school's vocabulary: tags, object names, animator parameters, scale
// vectors and tunables shared by every part of the game, and the six small
// enumerations of the saved records.
//
// The strings are a contract with the scene content and the animator files:
// a scene object tagged "TAG_LAYER" is a layer, an animator with a trigger
// "TRIGGER_GOAT_WALK" can be told to walk. Change one only together with the
// content that uses it.
//
// Strings are std::string_view so that every comparison is by value (a
// `const char*` compared with `==` would compare addresses). To build a key,
// append: `std::string key = name; key += Constants::KEY_PLANT_LAST_SPRITE_NUMBER;`.

#include <cstdint>
#include <string_view>

#include "engine/core/math.h"

namespace game {

struct Constants {
  // --- scene object tags ---
  static constexpr std::string_view TAG_OBJECT_MOVABLE = "TAG_OBJECT_MOVABLE";
  static constexpr std::string_view TAG_OBJECT_UNMOVABLE = "TAG_OBJECT_UNMOVABLE";
  static constexpr std::string_view TAG_OBJECT_CHARACTER = "TAG_OBJECT_CHARACTER";
  static constexpr std::string_view TAG_OBJECT_MOVING = "TAG_OBJECT_MOVING";
  static constexpr std::string_view TAG_OBJECT_TOUCHABLE = "TAG_OBJECT_TOUCHABLE";
  static constexpr std::string_view TAG_SECTION = "TAG_SECTION";
  static constexpr std::string_view TAG_LAYER = "TAG_LAYER";
  static constexpr std::string_view TAG_GARBAGE = "TAG_GARBAGE";

  // --- object names and name parts (each user says: whole name or part of it) ---
  static constexpr std::string_view NAME_HAND_RIGHT = "NAME_HAND_RIGHT";
  static constexpr std::string_view NAME_HAND_LEFT = "NAME_HAND_LEFT";
  static constexpr std::string_view NAME_PREFIX_BASKETBALL_PLAYABLE_POINT = "BasketballPlayable";
  static constexpr std::string_view NAME_PREFIX_BASKETBALL = "Basketball";
  static constexpr std::string_view NAME_WATERING_CAN = "WateringCan";
  static constexpr std::string_view NAME_CUSHION = "Cushion";
  static constexpr std::string_view NAME_HULAHOP = "Hulahop";
  static constexpr std::string_view NAME_GOAT = "Goat";
  static constexpr std::string_view NAME_WEED = "Weed";
  static constexpr std::string_view NAME_AQUARIUS = "Aquarius";  // the farm's milk container
  static constexpr std::string_view NAME_CARAFE_MILK = "CarafeMilk";
  static constexpr std::string_view NAME_CARAFE_WATER = "CarafeWater";
  static constexpr std::string_view NAME_AQUARIUM = "Aquarium";
  static constexpr std::string_view NAME_GARBAGE_FRONT = "GarbageFrontLayer";
  static constexpr std::string_view NAME_PREFIX_BALANCE_BOARD = "BalanceBoard";
  static constexpr std::string_view NAME_PREFIX_SWING_CORD = "SwingCord";
  static constexpr std::string_view NAME_PREFIX_SLIDES_BACK_LAYER = "SlidesBackLayer";
  static constexpr std::string_view NAME_PREFIX_SEESAW_SLOT = "SeesawCharacterSlot";
  static constexpr std::string_view NAME_PREFIX_BUS_SEAT_CONTAINER = "CharacterBusSeatContainer";
  static constexpr std::string_view NAME_PREFIX_CHARACTER_HOLDER_BOOK = "CharacterHolderBook";
  static constexpr std::string_view NAME_PREFIX_BUS_SEAT = "CharacterBusSeat";
  static constexpr std::string_view NAME_PREFIX_READING_BOOK = "Reading";
  static constexpr std::string_view NAME_SEAT_GUITAR = "GuitarMusicSeat";
  static constexpr std::string_view NAME_SEAT_VIOLIN = "ViolinMusicSeat";
  static constexpr std::string_view NAME_SEAT_FLUT = "FlutMusicSeat";
  static constexpr std::string_view NAME_SEAT_MARAKAS = "MarakasMusicSeat";
  static constexpr std::string_view NAME_SEAT_RHYTHM_BAR = "RhythmBarMusicSeat";
  static constexpr std::string_view NAME_SEAT_BATERI = "BateriMusicSeat";
  static constexpr std::string_view NAME_POSTFIX_MUSIC_SEAT = "MusicSeat";
  static constexpr std::string_view NAME_BATERI = "Bateri";
  static constexpr std::string_view NAME_PREFIX_OBJECT_HOLDER = "ObjectHolder";
  static constexpr std::string_view NAME_PREFIX_STADIUM_SIT_AREA = "StadiumSitArea";

  // --- animator triggers ---
  static constexpr std::string_view TRIGGER_SIDE_LEFT = "TRIGGER_SIDE_LEFT";
  static constexpr std::string_view TRIGGER_SIDE_RIGHT = "TRIGGER_SIDE_RIGHT";
  static constexpr std::string_view TRIGGER_DRAG_SIDE_LEFT = "TRIGGER_DRAG_SIDE_LEFT";
  static constexpr std::string_view TRIGGER_DRAG_SIDE_RIGHT = "TRIGGER_DRAG_SIDE_RIGHT";
  static constexpr std::string_view TRIGGER_DRAG_SIDE_DOWN = "TRIGGER_DRAG_SIDE_DOWN";
  static constexpr std::string_view TRIGGER_DRAG_END = "TRIGGER_DRAG_END";
  static constexpr std::string_view TRIGGER_SITDOWN_PART_1 = "TRIGGER_SITDOWN_PART_1";
  static constexpr std::string_view TRIGGER_SITDOWN_PART_2 = "TRIGGER_SITDOWN_PART_2";
  static constexpr std::string_view TRIGGER_BASKET_PART_1 = "TRIGGER_BASKET_PART_1";
  static constexpr std::string_view TRIGGER_BASKET_PART_2 = "TRIGGER_BASKET_PART_2";
  static constexpr std::string_view TRIGGER_SITDOWN_ON_CUSHION = "TRIGGER_SITDOWN_ON_CUSHION";
  static constexpr std::string_view TRIGGER_SITDOWN_ON_STADIUM = "TRIGGER_SITDOWN_ON_STADIUM";
  static constexpr std::string_view TRIGGER_GUITAR = "TRIGGER_GUITAR";
  static constexpr std::string_view TRIGGER_VIOLIN = "TRIGGER_VIOLIN";
  static constexpr std::string_view TRIGGER_FLUT = "TRIGGER_FLUT";
  static constexpr std::string_view TRIGGER_MARAKAS = "TRIGGER_MARAKAS";
  static constexpr std::string_view TRIGGER_RHYTHM_BAR = "TRIGGER_RHYTHM_BAR";
  static constexpr std::string_view TRIGGER_BATERI = "TRIGGER_BATERI";
  static constexpr std::string_view TRIGGER_EAT_PART_1 = "TRIGGER_EAT_PART_1";
  static constexpr std::string_view TRIGGER_EAT_PART_2 = "TRIGGER_EAT_PART_2";
  static constexpr std::string_view TRIGGER_HULOHOP = "TRIGGER_HULOHOP";
  static constexpr std::string_view TRIGGER_HULOHOP_END = "TRIGGER_HULOHOP_END";
  static constexpr std::string_view TRIGGER_BALANCE_BOARD = "TRIGGER_BALANCE_BOARD";
  static constexpr std::string_view TRIGGER_SWING_FORWARD = "TRIGGER_SWING_FORWARD";
  static constexpr std::string_view TRIGGER_SWING_BACKWARD = "TRIGGER_SWING_BACKWARD";
  static constexpr std::string_view TRIGGER_SEESAW_UP = "TRIGGER_SEESAW_UP";
  static constexpr std::string_view TRIGGER_SEESAW_DOWN = "TRIGGER_SEESAW_DOWN";
  static constexpr std::string_view TRIGGER_SLIDES = "TRIGGER_SLIDES";
  static constexpr std::string_view TRIGGER_CARAFE_POUR = "TRIGGER_CARAFE_POUR";
  static constexpr std::string_view TRIGGER_CARAFE_FILL = "TRIGGER_CARAFE_FILL";
  static constexpr std::string_view TRIGGER_GLASS_POUR = "TRIGGER_GLASS_POUR";
  static constexpr std::string_view TRIGGER_GLASS_FILL = "TRIGGER_GLASS_FILL";
  static constexpr std::string_view TRIGGER_AQUARIUS_POUR = "TRIGGER_AQUARIUS_POUR";
  static constexpr std::string_view TRIGGER_AQUARIUS_FILL = "TRIGGER_AQUARIUS_FILL";
  static constexpr std::string_view TRIGGER_GOAT_WALK = "TRIGGER_GOAT_WALK";
  static constexpr std::string_view TRIGGER_GOAT_EAT = "TRIGGER_GOAT_EAT";
  static constexpr std::string_view TRIGGER_GOAT_JUMP = "TRIGGER_GOAT_JUMP";

  // --- animator bools ---
  static constexpr std::string_view BOOL_GOAT_IDLE = "BOOL_GOAT_IDLE";
  static constexpr std::string_view BOOL_READING_BOOK = "BOOL_READING_BOOK";
  static constexpr std::string_view BOOL_SIDE_RIGHT = "BOOL_SIDE_RIGHT";
  static constexpr std::string_view BOOL_SIDE_LEFT = "BOOL_SIDE_LEFT";
  static constexpr std::string_view BOOL_IS_COLLIDE_WITH_HOLDER = "BOOL_IS_COLLIDE_WITH_HOLDER";
  static constexpr std::string_view BOOL_IS_SETTLED_TO_HOLDER = "BOOL_IS_SETTLED_TO_HOLDER";
  static constexpr std::string_view BOOL_IS_SETTLED_TO_BASKET_PAD = "BOOL_IS_SETTLED_TO_BASKET_PAD";
  static constexpr std::string_view BOOL_HAND_IS_COLLIDE_WITH_BASKET_BALL = "BOOL_HAND_IS_COLLIDE_WITH_BASKET_BALL";
  static constexpr std::string_view BOOL_MOUTH_IS_COLLIDE = "BOOL_MOUTH_IS_COLLIDE";
  static constexpr std::string_view BOOL_MANGER_FISH = "BOOL_MANGER_FISH";
  // Not an animator parameter: the preference key of the tutorial flag.
  static constexpr std::string_view BOOL_TUTORIAL_IS_DONE = "BOOL_TUTORIAL_IS_DONE";

  // --- local scales ---
  static constexpr engine::Vector3 OBJECT_GROW_SCALE{1.2f, 1.2f, 1.2f};
  static constexpr engine::Vector3 OBJECT_NORMAL_SCALE{1.0f, 1.0f, 1.0f};
  static constexpr engine::Vector3 CHARACTER_GROW_SCALE{1.2f, 1.2f, 1.2f};
  static constexpr engine::Vector3 CHARACTER_NORMAL_SCALE{1.0f, 1.0f, 1.0f};
  static constexpr engine::Vector3 CHARACTER_INTO_BUS_SCALE{0.4f, 0.4f, 0.4f};

  // --- tunables ---
  // Gravity scale of the body of a released prop or character.
  static constexpr float DYNAMIC_RIGIDBODY_GRAVITY_SCALE = 3.5f;
  // A limited-position prop takes a free fixed position closer than this (local units).
  static constexpr float MAXIMUM_DISTANCE_TO_MOVE_LIMITED_POSITION = 1.0f;
  // A released stamp looks for a slot closer than this to the boards' container (world units).
  static constexpr float MAXIMUM_DISTANCE_TO_MOVE_STAMP_SLOT = 11.5f;
  // Sorting order of a held prop; the garbage bin's front layer draws at this + 10.
  static constexpr int32_t MAXIMUM_SORTING_ORDER = 9990;
  // Sorting order of a separation ball restored into its target.
  static constexpr int32_t SEPERATION_BALL_SORTING_ORDER_TARGET = 3;
  // Seconds the home page's reset button must be held.
  static constexpr float REQUIRED_SECONDS_TO_RESET = 2.0f;
  // Suffix of each plant's preference key: "Plant2" + this, no separator.
  static constexpr std::string_view KEY_PLANT_LAST_SPRITE_NUMBER = "PLANT_LAST_SPRITE_NUMBER";
};

// The enumerations are 32-bit and are saved as their numbers: never renumber.

// The role of a fixture.
enum class UnmovableObjectType : int32_t {
  DEFAULT = 0,
  BOOK_SHELF = 1,
  LIMITED_MOVEMENT_OBJECTS_CONTAINER = 2,
  SHELF = 3,
  STAMP_SLOT = 4,
  STAMP_BOARD_CONTAINER = 5,
  STAMP_MATCHING_REFRESH_BUTTON = 6,
  PAINTING_GARBAGE = 7,
  SURFACE = 8,
  CHARACTER_HOLDER = 9,
  OBJECT_HOLDER = 10,
  MULTIPLE_SLOT_CONTAINER = 11,
  WEED_CONTAINER = 12,
};

// The kind of a prop.
enum class MovableObjectType : int32_t {
  DEFAULT = 0,
  FRUIT = 1,
  STAMP = 2,
  ALPHABET_CHARACTER = 3,
  SEPERATION_BALL = 4,
  PAPER_WRAP = 5,
  MULTI_POSITIONABLE = 6,
};

// How a prop may be placed.
enum class MovementType : int32_t {
  UNLIMITED = 0,
  LIMITED_POSITION = 1,
  LIMITED_SECTION = 2,
};

// What a saved object hangs under.
enum class ParentType : int32_t {
  LAYER = 0,
  CHARACTER = 1,
  MOVABLE_OBJECT = 2,
  UNMOVABLE_OBJECT = 3,
};

// Which hand holds or is released.
enum class HandType : int32_t {
  LEFTHAND = 0,
  RIGHTHAND = 1,
  BOTH = 2,
};

// What a looping interface animation changes.
enum class AnimationType : int32_t {
  ROTATE = 0,
  SCALE = 1,
  SCALE_RECT = 2,
};

// The member's name ("CHARACTER") for log lines; "unknown" for a number no member has
// (a saved record may carry one).
std::string_view EnumName(UnmovableObjectType v);
std::string_view EnumName(MovableObjectType v);
std::string_view EnumName(MovementType v);
std::string_view EnumName(ParentType v);
std::string_view EnumName(HandType v);
std::string_view EnumName(AnimationType v);

}  // namespace game
