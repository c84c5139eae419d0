/*
 * Gives the saved enumerations readable names for log lines. Each EnumName overload hands its own
 * table to NameIn, which does the range check for them all. The returned views point at string
 * literals, so they stay valid for the whole run.
 */
#include "game/helpers/constants.h"

#include <array>

namespace game {
namespace {

template <typename E, std::size_t N>
std::string_view NameIn(const std::array<std::string_view, N>& names, E v) {
  // Records may carry numbers outside the enumeration, so the range is checked before indexing.
  // For ParentType, with N = 4, 1 gives "CHARACTER", while 4 and -1 give "unknown".
  auto i = static_cast<int32_t>(v);
  return i >= 0 && static_cast<std::size_t>(i) < N ? names[static_cast<std::size_t>(i)] : "unknown";
}

// Indexed by number: the enumerations are dense from 0.
constexpr std::array<std::string_view, 13> kUnmovableObjectTypes = {
    "DEFAULT",       "BOOK_SHELF",    "LIMITED_MOVEMENT_OBJECTS_CONTAINER", "SHELF",
    "STAMP_SLOT",    "STAMP_BOARD_CONTAINER", "STAMP_MATCHING_REFRESH_BUTTON", "PAINTING_GARBAGE",
    "SURFACE",       "CHARACTER_HOLDER", "OBJECT_HOLDER", "MULTIPLE_SLOT_CONTAINER", "WEED_CONTAINER"};
constexpr std::array<std::string_view, 7> kMovableObjectTypes = {
    "DEFAULT", "FRUIT", "STAMP", "ALPHABET_CHARACTER", "SEPERATION_BALL", "PAPER_WRAP", "MULTI_POSITIONABLE"};
// The position in a table is the enumerator's number, so a name must be added at the same place as
// its member.
constexpr std::array<std::string_view, 3> kMovementTypes = {"UNLIMITED", "LIMITED_POSITION", "LIMITED_SECTION"};
constexpr std::array<std::string_view, 4> kParentTypes = {"LAYER", "CHARACTER", "MOVABLE_OBJECT", "UNMOVABLE_OBJECT"};
constexpr std::array<std::string_view, 3> kHandTypes = {"LEFTHAND", "RIGHTHAND", "BOTH"};
constexpr std::array<std::string_view, 3> kAnimationTypes = {"ROTATE", "SCALE", "SCALE_RECT"};

// Ties the last member to the table's length: WEED_CONTAINER is 12, and 12 + 1 = 13 names. When a
// member is appended, extend the table and name the new last member here.
static_assert(static_cast<std::size_t>(UnmovableObjectType::WEED_CONTAINER) + 1 == kUnmovableObjectTypes.size());
static_assert(static_cast<std::size_t>(MovableObjectType::MULTI_POSITIONABLE) + 1 == kMovableObjectTypes.size());

}  // namespace

std::string_view EnumName(UnmovableObjectType v) { return NameIn(kUnmovableObjectTypes, v); }
std::string_view EnumName(MovableObjectType v) { return NameIn(kMovableObjectTypes, v); }
std::string_view EnumName(MovementType v) { return NameIn(kMovementTypes, v); }
std::string_view EnumName(ParentType v) { return NameIn(kParentTypes, v); }
std::string_view EnumName(HandType v) { return NameIn(kHandTypes, v); }
std::string_view EnumName(AnimationType v) { return NameIn(kAnimationTypes, v); }

}  // namespace game
