// Children carried by a finger in the game scene, through the headless runner: where
// they come to rest, what is saved, and what the next start makes of it.

#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace {

using e2e::FindObject;
using e2e::ReadJson;
using e2e::RunGame;
using nlohmann::json;

// The record with this identity in the saved list under `key`; null when there is none.
json SavedRecord(const json& dump, const char* key, const std::string& id) {
  for (const json& r : json::parse(dump["prefs"][key]["string"].get<std::string>()))
    if (r["Id"] == id) return r;
  return nullptr;
}
json CharacterRecord(const json& dump, const std::string& id) { return SavedRecord(dump, "CHARACTER_OBJECTS", id); }

void Play(const e2e::TempDir& dir, const std::string& script) {
  dir.Write("play.txt", script);
  e2e::Run run = RunGame(dir.path(), {"--scene", "Main", "--script", dir.File("play.txt")});
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_EQ(run.log.find("[warning]"), std::string::npos) << run.log;
}

TEST(CharactersEndToEnd, ChildCarriedToAFreeChairGrowsSitsIsSavedAndComesBack) {
  e2e::TempDir dir;
  Play(dir, "frames 10\ncamera 32\nframes 2\n"
            "down 0 @Child1\n"
            "move 0 @SectionsContainer/ArtRoom/Layer1/Chair+0,0.5 frames 30\n"
            "hold 0 20\n"
            "dump " + dir.File("carried.json") + "\n"
            "up 0\nwait 2\n"
            "dump " + dir.File("seated.json") + "\n"
            "restart\nwait 1\n"
            "dump " + dir.File("again.json") + "\n");
  const json carried = ReadJson(dir.File("carried.json"));
  const json* held = FindObject(carried, "Child1");
  ASSERT_NE(held, nullptr);
  EXPECT_NEAR((*held)["localScale"][0].get<double>(), 1.2, 1e-4);

  const std::string seat = "SectionsContainer/ArtRoom/Layer1/Chair/Child1";
  for (const char* name : {"seated.json", "again.json"}) {
    SCOPED_TRACE(name);
    const json dump = ReadJson(dir.File(name));
    const json* child = FindObject(dump, seat);
    ASSERT_NE(child, nullptr);
    EXPECT_NEAR((*child)["localPosition"][0].get<double>(), 0.15, 1e-3);
    EXPECT_NEAR((*child)["localPosition"][1].get<double>(), 0.13, 1e-3);
    EXPECT_NEAR((*child)["localScale"][0].get<double>(), 1.0, 1e-4);
    const json record = CharacterRecord(dump, (*child)["id"].get<std::string>());
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["CurrentParentId"], FindObject(dump, "SectionsContainer/ArtRoom/Layer1/Chair")->at("id"));
    EXPECT_EQ(record["CurrentParentType"], 3);  // a fixture
  }
}

TEST(CharactersEndToEnd, ChildLetGoOverNothingFallsOntoTheFloorAndStaysThere) {
  e2e::TempDir dir;
  Play(dir, "frames 10\n"
            "down 0 @Child2\n"
            "move 0 @Child2+3,1 frames 20\n"
            "hold 0 5\nup 0\nwait 2\n"
            "dump " + dir.File("landed.json") + "\n"
            "restart\nwait 1\n"
            "dump " + dir.File("again.json") + "\n");
  for (const char* name : {"landed.json", "again.json"}) {
    SCOPED_TRACE(name);
    const json dump = ReadJson(dir.File(name));
    const json* child = FindObject(dump, "SectionsContainer/Classroom/Layer1/Child2");
    ASSERT_NE(child, nullptr);
    // On its feet on the floor: the hips 0.98 above it, give or take the last fall step.
    EXPECT_NEAR((*child)["localPosition"][1].get<double>(), 0.98, 0.15);
    const json record = CharacterRecord(dump, (*child)["id"].get<std::string>());
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["CurrentParentId"], FindObject(dump, "SectionsContainer/Classroom/Layer1")->at("id"));
    EXPECT_EQ(record["CurrentParentType"], 0);  // a layer
  }
}

}  // namespace

namespace {

// A fruit carried into a seated child's right hand is saved with the child, the hand and
// the hand's slot, and is in that hand again after a restart.
TEST(CharactersEndToEnd, FruitCarriedIntoARightHandIsSavedThereAndComesBack) {
  e2e::TempDir dir;
  const std::string hand = "SectionsContainer/Classroom/Layer1/Chair/Child2/NAME_HAND_RIGHT";
  // The finger goes one unit under the hand: a held prop is lifted above the finger.
  Play(dir, "frames 10\ncamera @SectionsContainer/Classroom\nframes 2\n"
            "down 0 @SectionsContainer/Classroom/Layer1/Table/Plate/Apple\n"
            "move 0 @" + hand + "+0,-1 frames 25\n"
            "hold 0 10\nup 0\nwait 1\n"
            "dump " + dir.File("held.json") + "\n"
            "restart\nwait 0.5\n"
            "dump " + dir.File("again.json") + "\n");
  for (const char* name : {"held.json", "again.json"}) {
    SCOPED_TRACE(name);
    const json dump = ReadJson(dir.File(name));
    const json* apple = FindObject(dump, hand + "/Apple");
    ASSERT_NE(apple, nullptr);
    EXPECT_NEAR((*apple)["localPosition"][0].get<double>(), 0.0, 1e-4);
    EXPECT_NEAR((*apple)["localPosition"][1].get<double>(), 0.0, 1e-4);
    const json record = SavedRecord(dump, "MOVABLE_OBJECTS", (*apple)["id"].get<std::string>());
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["CurrentParentType"], 1);  // a character
    EXPECT_EQ(record["CurrentParentId"], FindObject(dump, "SectionsContainer/Classroom/Layer1/Chair/Child2")->at("id"));
    EXPECT_EQ(record["HandType"], 1);  // the right hand
  }
}

}  // namespace
