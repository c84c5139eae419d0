// The drawing order of the game scene through the headless runner, as the state dump
// reports it: what a finger carries is drawn over the whole room, and of two things on
// the floor the one standing lower is drawn in front.

#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "e2e_support.h"

namespace {

using nlohmann::json;

const std::string kClassroom = "SectionsContainer/Classroom/";
const std::string kLayer = kClassroom + "Layer1/";

// The place of the object's picture in the drawing order (0 drawn first); -1 when it is
// not drawn or not there.
long DrawOrder(const json& dump, const std::string& path) {
  const json* o = e2e::FindObject(dump, path);
  EXPECT_NE(o, nullptr) << path;
  if (!o || !o->contains("drawOrder")) {
    ADD_FAILURE() << path << " is not drawn";
    return -1;
  }
  return (*o)["drawOrder"].get<long>();
}

TEST(DrawingEndToEnd, CarriedChildIsOverTheRoomAndWhatStandsLowerIsInFront) {
  e2e::TempDir dir;
  auto dump = [&](const char* name) { return "dump " + dir.File(std::string(name) + ".json") + "\n"; };
  dir.Write("play.txt",
            "frames 10\ncamera @SectionsContainer/Classroom\nframes 2\n"
            // The apple from the plate into the left hand of the child on the chair.
            "down 1 @" + kLayer + "Table/Plate/Apple\n"
            "move 1 @" + kLayer + "Chair/Child2/NAME_HAND_LEFT+0,-1 frames 20\nhold 1 5\nup 1\nwait 1\n" +
            dump("seated") +
            // Child3 carried over the pencil box on the table, then let go low in front of the table.
            "down 0 @" + kLayer + "Child3\n"
            "move 0 @" + kLayer + "Table/PencilBox+0,-1 frames 30\nhold 0 20\n" + dump("carried") +
            "move 0 @" + kLayer.substr(0, kLayer.size() - 1) + "+0.2,-0.6 frames 20\nhold 0 10\nup 0\nwait 2\n" +
            dump("front"));
  e2e::Run run = e2e::RunGame(dir.path(), {"--scene", "Main", "--script", dir.File("play.txt")});
  ASSERT_EQ(run.exitCode, 0) << run.log;

  // The watering can stands on the front floor by the plants, clear of the chair: the seated
  // child's legs and the apple in her hand are drawn, and nothing of the can is in front of them.
  const json seated = e2e::ReadJson(dir.File("seated.json"));
  const json* can = e2e::FindObject(seated, kClassroom + "Layer2/WateringCan");
  ASSERT_NE(can, nullptr);
  for (const char* part : {"LegLeft", "LegRight", "NAME_HAND_LEFT/Apple"}) {
    EXPECT_GE(DrawOrder(seated, kLayer + "Chair/Child2/" + part), 0) << part;
    const json* o = e2e::FindObject(seated, kLayer + "Chair/Child2/" + part);
    ASSERT_NE(o, nullptr) << part;
    // The can is 1.6 wide; a leg or the apple is well under 1 wide.
    EXPECT_GT(std::abs((*can)["worldPosition"][0].get<double>() - (*o)["worldPosition"][0].get<double>()), 1.5) << part;
  }

  // In the finger: over the pencil box and the room's dark cover.
  const json carried = e2e::ReadJson(dir.File("carried.json"));
  const long head = DrawOrder(carried, "Child3/kafa/Face");
  for (const std::string& what :
       {kLayer + "Table/PencilBox", kClassroom + "Background/DarkOverlay"})
    EXPECT_GT(head, DrawOrder(carried, what)) << what;

  // At rest in front of the table, lower on the floor than its feet: in front of the
  // table and of the pencil box on it, hair included.
  const json front = e2e::ReadJson(dir.File("front.json"));
  const json* child = e2e::FindObject(front, kLayer + "Child3");
  ASSERT_NE(child, nullptr) << "Child3 is not on the classroom floor";
  EXPECT_LT((*child)["localPosition"][1].get<double>(), 0.98 - 0.2);  // its feet below the floor line
  for (const char* what : {"Table", "Table/PencilBox", "Table/PencilBox/Slot1/Pencil"})
    EXPECT_GT(DrawOrder(front, kLayer + "Child3/kafa/Face"), DrawOrder(front, kLayer + what)) << what;
}

}  // namespace
