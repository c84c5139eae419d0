#include "game/saved/lost_and_found.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "game/helpers/constants.h"
#include "game/saved/player_prefs_utils.h"

namespace game {

namespace {

// Shelves and tables take props side by side; every other fixture takes one.
bool TakesManyProps(UnmovableObjectType type) {
  return type == UnmovableObjectType::SURFACE || type == UnmovableObjectType::SHELF ||
         type == UnmovableObjectType::BOOK_SHELF;
}

// The hand a prop was built in, read from its identity, which names the parent it
// was built under ("Child3_NAME_HAND_LEFT_0_(...)"). BOTH when it names neither.
HandType BuiltHand(const std::string& id) {
  auto names = [&id](std::string_view hand) {
    return id.find("_" + std::string(hand) + "_") != std::string::npos;
  };
  if (names(Constants::NAME_HAND_LEFT)) return HandType::LEFTHAND;
  if (names(Constants::NAME_HAND_RIGHT)) return HandType::RIGHTHAND;
  return HandType::BOTH;
}

bool HandsMeet(HandType a, HandType b) { return a == b || a == HandType::BOTH || b == HandType::BOTH; }

// Where a prop that stays in the world hangs: a found one at its home.
struct Place {
  ParentType type;
  const std::optional<std::string>& id;
  HandType hand;
};

Place Now(const MovableModel& m) { return {m.CurrentParentType, m.CurrentParentId, m.HandType}; }
Place AtHome(const MovableModel& m) { return {m.DefaultParentType, m.DefaultParentId, BuiltHand(*m.Id)}; }

// True when a prop at `other` holds the home of `found`.
bool Holds(const Place& other, const MovableModel& found, const std::map<std::string, UnmovableObjectType>& kinds) {
  if (other.type != found.DefaultParentType || other.id != found.DefaultParentId) return false;
  switch (found.DefaultParentType) {
    case ParentType::LAYER:
    case ParentType::MOVABLE_OBJECT:
      return false;
    case ParentType::UNMOVABLE_OBJECT: {
      auto kind = kinds.find(*found.DefaultParentId);
      // A fixture of unknown kind is taken as one that holds one prop.
      return kind == kinds.end() || !TakesManyProps(kind->second);
    }
    case ParentType::CHARACTER:
      return HandsMeet(other.hand, BuiltHand(*found.Id));
  }
  return true;
}

}  // namespace

LostAndFoundResult BringLostPropsHome(std::vector<MovableModel>& movable, const std::vector<UnmovableModel>& fixtures) {
  std::map<std::string, UnmovableObjectType> kinds;
  for (const UnmovableModel& f : fixtures)
    if (f.Id) kinds.emplace(*f.Id, f.Type);

  // A record without an identity or a home cannot be registered again: it stays as it is.
  auto lost = [](const MovableModel& m) { return m.IsDeleted && m.Id && m.DefaultParentId; };
  std::vector<bool> stays(movable.size());
  for (size_t i = 0; i < movable.size(); ++i) stays[i] = lost(movable[i]);

  LostAndFoundResult result;
  // Each pass brings home the props whose home is free; a prop that comes home can free
  // the home of one hanging under it, so go on until a pass brings none.
  for (bool more = true; more;) {
    more = false;
    for (size_t i = 0; i < movable.size(); ++i) {
      if (!stays[i]) continue;
      const MovableModel& found = movable[i];
      bool taken = false;
      for (size_t j = 0; j < movable.size() && !taken; ++j) {
        if (j == i || stays[j]) continue;
        const MovableModel& other = movable[j];
        if (!other.IsDeleted)
          taken = Holds(Now(other), found, kinds);
        else if (lost(other))  // found in an earlier step: at its home
          taken = Holds(AtHome(other), found, kinds);
      }
      // Its home is a prop that stays in the bin.
      for (size_t j = 0; j < movable.size() && !taken; ++j)
        taken = stays[j] && j != i && found.DefaultParentType == ParentType::MOVABLE_OBJECT &&
                movable[j].Id == found.DefaultParentId;
      if (taken) continue;
      stays[i] = false;
      ++result.found;
      more = true;
    }
  }

  std::vector<MovableModel> kept;
  kept.reserve(movable.size());
  for (size_t i = 0; i < movable.size(); ++i) {
    if (lost(movable[i]) && !stays[i]) continue;
    if (stays[i]) {
      ++result.homeTaken;
      engine::Log::Info("lost and found: \"", movable[i].Name.value_or(""), "\" (", *movable[i].Id,
                        ") stays in the bin: its home holds another prop or is in the bin itself");
    }
    kept.push_back(std::move(movable[i]));
  }
  movable = std::move(kept);
  return result;
}

LostAndFoundResult BringLostPropsHomeInStore() {
  std::vector<MovableModel> movable = PlayerPrefsUtils::MOVABLE_OBJECTS();
  LostAndFoundResult result = BringLostPropsHome(movable, PlayerPrefsUtils::UNMOVABLE_OBJECTS());
  if (result.found > 0) PlayerPrefsUtils::SetMOVABLE_OBJECTS(movable);
  engine::Log::Info("lost and found: ", result.found, " thrown away going home at the next start of the school, ",
                    result.homeTaken, " staying in the bin");
  return result;
}

}  // namespace game
