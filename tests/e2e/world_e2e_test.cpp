// The saved world of the game scene, through the headless runner: what a first
// run writes, what a second run keeps, and what it makes of a changed or
// damaged store.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "e2e_support.h"
#include "engine/storage/pref_store.h"
#include "game/saved/player_prefs_utils.h"

namespace {

using e2e::FindObject;
using e2e::ReadJson;
using e2e::RunGame;
using nlohmann::json;

// Changes the store of a data folder while the game is not running.
void EditStore(const std::string& dataDir, const std::function<void(engine::PrefStore&)>& edit) {
  // Bind sets the store that PlayerPrefs works on without naming it, so the PlayerPrefsUtils calls
  // inside `edit` reach this one.
  engine::PrefStore store(dataDir);
  engine::PlayerPrefs::Bind(&store);
  edit(store);
  // Unbound before `store` goes out of scope; otherwise PlayerPrefs would keep a pointer to a
  // store that no longer exists.
  engine::PlayerPrefs::Bind(nullptr);
}

// Runs ten frames of the Main scene and returns the state dump. The data folder and the dumps
// share one directory, so a second call with another dump name continues the same world. A
// non-void function cannot use ASSERT, so a failed run is recorded and the function still returns.
json RunMain(const e2e::TempDir& dir, const std::string& dump, std::string* log = nullptr) {
  // "Now" fixed: the wall clock's hands come from it, and two runs may straddle a minute.
  e2e::Run run = RunGame(dir.path(), {"--scene", "Main", "--frames", "10", "--dump-state", dir.File(dump), "--now",
                                      "2026-03-04T10:20:30"});
  EXPECT_EQ(run.exitCode, 0) << run.log;
  if (log) *log = run.log;
  return ReadJson(dir.File(dump));
}

// The list is JSON text held in a string pref, so it is parsed a second time after the dump
// itself.
json List(const json& dump, const char* key) { return json::parse(dump["prefs"][key]["string"].get<std::string>()); }

// Identities of the dumped objects with this tag outside the last section.
std::set<std::string> SavedIds(const json& dump, const char* tag) {
  // Garden objects are left out because they have no saved records; the first test checks that no
  // recorded Id begins with "Garden_".
  std::set<std::string> ids;
  for (const json& o : dump["objects"])
    if (o["tag"] == tag && !o["path"].get<std::string>().starts_with("SectionsContainer/Garden/")) ids.insert(o["id"]);
  return ids;
}

TEST(WorldEndToEnd, FirstRunSavesTheRowAsBuiltAndASecondRunKeepsEverything) {
  e2e::TempDir dir;
  const json first = RunMain(dir, "a.json");
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["prefs"]["IS_ALL_OBJECTS_SAVED_TO_LIST"]["int"], 1);
  struct Kind {
    const char* key;
    const char* tag;
  };
  for (const Kind& k : {Kind{"MOVABLE_OBJECTS", "TAG_OBJECT_MOVABLE"}, Kind{"UNMOVABLE_OBJECTS", "TAG_OBJECT_UNMOVABLE"},
                        Kind{"CHARACTER_OBJECTS", "TAG_OBJECT_CHARACTER"}}) {
    std::set<std::string> recorded;
    for (const json& r : List(first, k.key)) {
      recorded.insert(r["Id"].get<std::string>());
      EXPECT_FALSE(r["Id"].get<std::string>().starts_with("Garden_")) << r["Id"];
    }
    EXPECT_EQ(recorded, SavedIds(first, k.tag)) << k.key;
    // A set drops duplicates, so the comparison above would miss an object recorded twice: three
    // records with two distinct Ids give a set of 2 against a list of 3.
    EXPECT_EQ(recorded.size(), List(first, k.key).size()) << k.key << ": one record per object";
  }
  // The bus seats were a layer of the first section while identities were formed.
  const json* container = FindObject(first, "Main Camera/CharacterSelection/SchoolBus/CharacterBusSeatContainer");
  ASSERT_NE(container, nullptr);
  EXPECT_EQ((*container)["id"], "0_3");
  const json* seat = FindObject(first, "Main Camera/CharacterSelection/SchoolBus/CharacterBusSeatContainer/CharacterBusSeat1");
  ASSERT_NE(seat, nullptr);
  EXPECT_EQ((*seat)["id"], "Classroom_CharacterBusSeatContainer_0_(-3.28, 0.00, 0.00)");
  const json* rider = FindObject(first, "Main Camera/CharacterSelection/SchoolBus/CharacterBusSeatContainer/CharacterBusSeat1/Child2Bus");
  ASSERT_NE(rider, nullptr);
  EXPECT_NEAR((*rider)["localScale"][0].get<double>(), 0.4, 1e-6);

  const json second = RunMain(dir, "b.json");
  // Fatal, because the loop below uses one index for both lists.
  ASSERT_EQ(second["objects"].size(), first["objects"].size());
  for (size_t i = 0; i < first["objects"].size(); ++i) {
    const json& a = first["objects"][i];
    const json& b = second["objects"][i];
    // Compared exactly and not within a tolerance: a value that goes through the store and back
    // must not drift, or it would shift a little with each run.
    for (const char* key : {"path", "parent", "siblingIndex", "active", "localPosition", "localEulerAngles", "localScale", "id"})
      EXPECT_EQ(a[key], b[key]) << a["path"] << " " << key;
  }
  for (const char* key : {"MOVABLE_OBJECTS", "UNMOVABLE_OBJECTS", "CHARACTER_OBJECTS", "LIGHT_STATES"})
    EXPECT_EQ(first["prefs"][key], second["prefs"][key]) << key;
}

TEST(WorldEndToEnd, RecordsChangedInTheStoreAreRestored) {
  e2e::TempDir dir;
  // This run is needed for its side effect: it fills the store with the records that are edited
  // below.
  RunMain(dir, "a.json");
  const std::string knife = "Classroom_Layer2_1_(-1.50, 0.15, 0.00)";
  const std::string seatedChild = "Layer1_Chair_0_(0.15, 0.13, 0.00)";
  const std::string libraryChild = "Library_Layer1_5_(6.20, 0.98, 0.00)";
  const std::string artRoomChair = "ArtRoom_Layer1_3_(3.60, 1.01, 0.00)";
  EditStore(dir.path(), [&](engine::PrefStore&) {
    // `props` is a local copy of the list. The edits reach the store only through the
    // SetMOVABLE_OBJECTS call after the loop; the characters below work the same way.
    auto props = game::PlayerPrefsUtils::MOVABLE_OBJECTS();
    for (auto& m : props)
      if (m.Id == knife) {
        // The parent's type and Id go together: seatedChild is a character's Id, so the type must
        // say CHARACTER. Position and rotation are then relative to the new parent, here the right
        // hand.
        m.CurrentParentType = game::ParentType::CHARACTER;
        m.CurrentParentId = seatedChild;
        m.HandType = game::HandType::RIGHTHAND;
        m.CurrentPosition = {};
        m.CurrentRotation = {0, 0, 90};
      }
    game::PlayerPrefsUtils::SetMOVABLE_OBJECTS(props);
    auto kids = game::PlayerPrefsUtils::CHARACTER_OBJECTS();
    for (auto& m : kids)
      if (m.Id == libraryChild) {
        m.CurrentParentType = game::ParentType::UNMOVABLE_OBJECT;
        m.CurrentParentId = artRoomChair;
        m.CurrentPosition = {0.15f, 0.13f, 0};
      }
    game::PlayerPrefsUtils::SetCHARACTER_OBJECTS(kids);
  });

  const json after = RunMain(dir, "b.json");
  const json* held = FindObject(after, "SectionsContainer/Classroom/Layer1/Chair/Child2/NAME_HAND_RIGHT/Knife");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ((*held)["id"], knife);  // an identity is formed before anything moves
  EXPECT_EQ((*held)["localEulerAngles"][2], 90.0);
  const json* moved = FindObject(after, "SectionsContainer/ArtRoom/Layer1/Chair/Child1");
  ASSERT_NE(moved, nullptr);
  EXPECT_NEAR((*moved)["localPosition"][1].get<double>(), 0.13, 1e-6);
  // The child was moved and not copied, so its old place in the library is empty.
  EXPECT_EQ(FindObject(after, "SectionsContainer/Library/Layer1/Child1"), nullptr);
}

TEST(WorldEndToEnd, UnreadableListStartsTheGameAndIsKeptAside) {
  e2e::TempDir dir;
  const json first = RunMain(dir, "a.json");
  // The text breaks off inside a string, as a half-written value would, so it does not parse as
  // JSON.
  const std::string broken = R"j([{"Id":"Classroom_Layer1_8_(5.30, 0.60, 0.00)","Name":"Wateri)j";
  EditStore(dir.path(), [&](engine::PrefStore& store) { store.SetString("MOVABLE_OBJECTS", broken); });

  std::string log;
  const json after = RunMain(dir, "b.json", &log);
  ASSERT_TRUE(after.is_object()) << log;
  EXPECT_EQ(after["prefs"]["MOVABLE_OBJECTS_UNREADABLE"]["string"], broken);
  // The list is rebuilt from the scene and equals that of the first run, while the broken text
  // stays under the _UNREADABLE key.
  EXPECT_EQ(List(after, "MOVABLE_OBJECTS"), List(first, "MOVABLE_OBJECTS"));  // registered again, as built
  const std::string line = "saved \"MOVABLE_OBJECTS\" cannot be read";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  // The first and the last occurrence are at the same position, so the message stands in the log
  // exactly once.
  EXPECT_EQ(log.find(line), log.rfind(line)) << log;
}

}  // namespace
