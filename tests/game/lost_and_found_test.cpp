// The lost-and-found box on saved records: which thrown-away props go home.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/pref_store.h"
#include "game/saved/custom_json_converter.h"
#include "game/saved/lost_and_found.h"

namespace {

using game::BringLostPropsHome;
using game::HandType;
using game::MovableModel;
using game::ParentType;
using game::UnmovableModel;
using game::UnmovableObjectType;

// The identities tie the records together: a prop's parent id is matched against a fixture's, a
// child's or another prop's id. kShelf, kHolder and kSlot get a fixture record in Fixtures().
const std::string kShelf = "Layer1_Shelf_(0)", kHolder = "Layer1_Holder_(0)", kSlot = "Box_Slot1_(0)";
const std::string kChild = "Layer1_Child3_(0)", kPlate = "Table_Plate_(0)", kLayer = "0_1";

// The current place is the same as the home, so a prop made here and marked deleted wants to go
// back to `home`.
MovableModel Prop(std::string id, ParentType homeType, std::string home, bool deleted) {
  MovableModel m;
  m.Id = id;
  m.Name = id;
  m.DefaultParentType = m.CurrentParentType = homeType;
  m.DefaultParentId = m.CurrentParentId = home;
  m.IsDeleted = deleted;
  return m;
}

// A prop that stays in the world, now at `parent`.
MovableModel At(std::string id, ParentType type, std::string parent, HandType hand = HandType::LEFTHAND) {
  // Its own home is the open layer, so in the cases below it matters only through the place it
  // occupies now.
  MovableModel m = Prop(id, ParentType::LAYER, kLayer, false);
  m.CurrentParentType = type;
  m.CurrentParentId = parent;
  m.HandType = hand;
  return m;
}

// One fixture of each kind the rules tell apart: the surface takes any number of props, the holder
// and the default one take a single prop each. The id "gone" used below is left out on purpose, to
// stand for a fixture that is not known.
std::vector<UnmovableModel> Fixtures() {
  auto fixture = [](std::string id, UnmovableObjectType type) {
    UnmovableModel f;
    f.Id = id;
    f.Type = type;
    return f;
  };
  return {fixture(kShelf, UnmovableObjectType::SURFACE), fixture(kHolder, UnmovableObjectType::OBJECT_HOLDER),
          fixture(kSlot, UnmovableObjectType::DEFAULT)};
}

std::vector<std::string> Ids(const std::vector<MovableModel>& list) {
  std::vector<std::string> ids;
  for (const MovableModel& m : list) ids.push_back(m.Id.value_or("(none)"));
  return ids;
}

TEST(LostAndFound, ThrownPropsLeaveTheListUnlessTheirHomeIsTaken) {
  // The two records differ only in their identity and name, and their hand field is left unset.
  // The hand a prop was built in can therefore be told only from the LEFT or RIGHT in its
  // identity.
  const MovableModel leftHanded = Prop("Child3_NAME_HAND_LEFT_0_(0)", ParentType::CHARACTER, kChild, true);
  const MovableModel rightHanded = Prop("Child3_NAME_HAND_RIGHT_0_(0)", ParentType::CHARACTER, kChild, true);
  MovableModel noId = Prop("x", ParentType::LAYER, kLayer, true);
  // The record is marked as thrown but has no identity, so it must stay in the list and count
  // neither as found nor as home taken.
  noId.Id.reset();
  struct Case {
    const char* what;
    std::vector<MovableModel> list;
    std::vector<std::string> left;  // the identities still listed, in order
    // A found prop is removed from the list, not edited, while one whose home is taken stays
    // listed as thrown. For thrown props with an identity the two counts add up to their number:
    // with the plate, pear and apple, the plate's holder has the pear, so the plate stays, the
    // apple that lay on it stays too, and the result is 0 found and 2 taken.
    size_t found, homeTaken;
  };
  const Case cases[] = {
      {"nothing thrown: nothing changes",
       {Prop("a", ParentType::LAYER, kLayer, false), Prop("b", ParentType::UNMOVABLE_OBJECT, kHolder, false)},
       {"a", "b"}, 0, 0},
      {"a shelf and a layer take any number of props",
       {Prop("a", ParentType::UNMOVABLE_OBJECT, kShelf, true), At("b", ParentType::UNMOVABLE_OBJECT, kShelf),
        Prop("c", ParentType::LAYER, kLayer, true), At("d", ParentType::LAYER, kLayer)},
       {"b", "d"}, 2, 0},
      {"a holder given to another prop keeps the thrown one in the bin",
       {Prop("pear", ParentType::UNMOVABLE_OBJECT, kHolder, true), At("apple", ParentType::UNMOVABLE_OBJECT, kHolder)},
       {"pear", "apple"}, 0, 1},
      {"a cup another pencil is in keeps the thrown one in the bin",
       {Prop("red", ParentType::UNMOVABLE_OBJECT, kSlot, true), At("blue", ParentType::UNMOVABLE_OBJECT, kSlot)},
       {"red", "blue"}, 0, 1},
      {"a holder whose prop is thrown too is free",
       {Prop("pear", ParentType::UNMOVABLE_OBJECT, kHolder, true),
        [] { MovableModel m = At("apple", ParentType::UNMOVABLE_OBJECT, kHolder); m.IsDeleted = true; return m; }()},
       {}, 2, 0},
      {"the child's other hand holding something leaves the built hand free",
       {leftHanded, At("banana", ParentType::CHARACTER, kChild, HandType::RIGHTHAND)},
       {"banana"}, 1, 0},
      {"the built hand holding something else keeps the prop in the bin",
       {leftHanded, At("apple", ParentType::CHARACTER, kChild, HandType::LEFTHAND)},
       {leftHanded.Id.value(), "apple"}, 0, 1},
      {"a prop held in both hands takes either hand",
       {leftHanded, rightHanded, At("hoop", ParentType::CHARACTER, kChild, HandType::BOTH)},
       {leftHanded.Id.value(), rightHanded.Id.value(), "hoop"}, 0, 2},
      {"both hands' props come back together",
       {leftHanded, rightHanded},
       {}, 2, 0},
      {"a prop thrown with the plate it lay on comes back with it",
       {Prop("plate", ParentType::LAYER, kLayer, true), Prop("apple", ParentType::MOVABLE_OBJECT, "plate", true)},
       {}, 2, 0},
      {"a prop whose plate stays in the bin stays with it",
       {Prop("plate", ParentType::UNMOVABLE_OBJECT, kHolder, true), At("pear", ParentType::UNMOVABLE_OBJECT, kHolder),
        Prop("apple", ParentType::MOVABLE_OBJECT, "plate", true)},
       {"plate", "pear", "apple"}, 0, 2},
      {"a fixture of unknown kind is taken as one that holds one prop",
       {Prop("a", ParentType::UNMOVABLE_OBJECT, "gone", true), At("b", ParentType::UNMOVABLE_OBJECT, "gone")},
       {"a", "b"}, 0, 1},
      {"a record without an identity is left as it is", {noId}, {"(none)"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The call edits the list in place, so each case works on a copy.
    std::vector<MovableModel> list = c.list;
    const game::LostAndFoundResult r = BringLostPropsHome(list, Fixtures());
    EXPECT_EQ(Ids(list), c.left);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.homeTaken, c.homeTaken);
  }
}

// What stays in the list is untouched, record by record.
TEST(LostAndFound, RecordsThatStayAreKeptAsTheyWere) {
  // The moved apple has a position and scale of its own, so a record rebuilt from its identity and
  // parent alone would not compare equal.
  MovableModel moved = At("apple", ParentType::UNMOVABLE_OBJECT, kShelf);
  moved.CurrentPosition = {1.5f, 2, 0};
  moved.CurrentScale = {0.8f, 0.8f, 1};
  std::vector<MovableModel> list = {Prop("pear", ParentType::UNMOVABLE_OBJECT, kHolder, true), moved,
                                    At("duck", ParentType::UNMOVABLE_OBJECT, kHolder)};
  // The duck sits in the pear's holder, so the pear cannot go home and the whole list must come
  // back equal, the thrown pear included.
  const std::vector<MovableModel> before = list;
  BringLostPropsHome(list, Fixtures());
  EXPECT_EQ(list, before);
}

// On the store: the prop list is written only when a prop came home; a list that cannot
// be read is left exactly as it is (it is kept aside, never replaced by an empty one).
TEST(LostAndFound, TheStoreIsWrittenOnlyWhenAPropComesHome) {
  const std::string key = "MOVABLE_OBJECTS";
  // The two texts differ by the pear alone, so the first case expects exactly the text a list with
  // only the duck would give. The pear's home is a layer, which takes any number, so the result
  // does not hang on a fixture list, and none is stored.
  const std::string thrown = game::CustomJsonConverter::SerializeObject(
      std::vector<MovableModel>{Prop("pear", ParentType::LAYER, kLayer, true), Prop("duck", ParentType::LAYER, kLayer, false)});
  const std::string kept = game::CustomJsonConverter::SerializeObject(std::vector<MovableModel>{Prop("duck", ParentType::LAYER, kLayer, false)});
  struct Case {
    const char* what;
    // Only null or not null counts here; what goes into the store is `text`.
    const char* stored;  // null: no list
    std::string text;
    std::string after;  // empty: no list after
    size_t found;
  };
  const Case cases[] = {
      {"a thrown prop comes home", "", thrown, kept, 1},
      {"nothing thrown: the text stays", "", kept, kept, 0},
      {"a list cut short stays as it is", "", "[{\"Id\":\"pear\",\"IsDel", "[{\"Id\":\"pear\",\"IsDel", 0},
      {"no list: none is made", nullptr, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets an empty store of its own. It is unbound at the end of the pass, before it is
    // destroyed, so the global binding does not point at a dead store.
    engine::PrefStore store("");
    engine::PlayerPrefs::Bind(&store);
    if (c.stored) engine::PlayerPrefs::SetString(key, c.text);
    EXPECT_EQ(game::BringLostPropsHomeInStore().found, c.found);
    // An empty `after` asks for the key to be absent, not for an empty string to be saved under
    // it.
    EXPECT_EQ(engine::PlayerPrefs::HasKey(key), !c.after.empty());
    // Compares the raw text, so a list that was parsed and written back in another form would
    // fail, and so would a cut-short list replaced by an empty one.
    EXPECT_EQ(engine::PlayerPrefs::GetString(key), c.after);
    engine::PlayerPrefs::Bind(nullptr);
  }
}

}  // namespace
