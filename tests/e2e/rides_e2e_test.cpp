// The playground rides, the bus button and the tutorial hands, played end to end on Main.

#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace {

using e2e::Played;
using nlohmann::json;

const std::string kPlayground = "SectionsContainer/Playground/";
const std::string kSwing = kPlayground + "Layer1/SwingFrame/SwingCord";
const std::string kPlank = kPlayground + "Layer1/SeesawBase/SeesawPlank";
const std::string kSlide = kPlayground + "Layer1/SlideFrame/SlidesBackLayer";
const std::string kBoard = kPlayground + "Layer2/BalanceBoard";
const std::string kBus = "Main Camera/CharacterSelection/SchoolBus";

Played PlayOn(const e2e::TempDir& dir, const std::string& script) {
  Played p = e2e::PlayMain(dir, "frames 10\ncamera 78\nframes 2\n" + script);
  EXPECT_EQ(p.run.exitCode, 0) << p.run.log;
  return p;
}
// A finger carries the child to `target` and lets it go there.
std::string Carry(const std::string& child, const std::string& target) {
  return "down 0 @" + child + "\nmove 0 @" + target + " frames 30\nhold 0 10\nup 0\n";
}
double Z(const json& o) {
  const double z = o["localEulerAngles"][2].get<double>();
  return z > 180 ? z - 360 : z;
}
double X(const json& o) { return o["worldPosition"][0].get<double>(); }
int Sounds(const Played& p, const std::string& dump, const std::string& clip) {
  int n = 0;
  for (const json& s : p.dumps.at(dump)["sounds"]) n += s["clip"] == clip;
  return n;
}
json Record(const Played& p, const std::string& dump, const std::string& id) {
  for (const json& r : json::parse(p.dumps.at(dump)["prefs"]["CHARACTER_OBJECTS"]["string"].get<std::string>()))
    if (r["Id"] == id) return r;
  return nullptr;
}

// Seated, a child swings: up to 30 degrees in 1.5 s, down to -30 in the next 1.5, with the
// swing's sound at each turn. Taken off, the swing finishes the cycle and comes to rest;
// until then a child let go on it falls to the floor; at rest it takes a rider again.
TEST(RidesEndToEnd, SwingSwingsInThreeSecondCyclesAndTakesARiderOnlyAtRest) {
  e2e::TempDir dir;
  const Played p = PlayOn(dir, Carry("Child17", "SwingCord+0,-4.3") +  // settled 0.1 s before it swings
                                   "wait 1.5\ndump up\nwait 1.5\ndump down\nwait 1.5\ndump up2\n"
                                   "down 0 @Child17\nmove 0 @Child17+3,0 frames 10\nup 0\nwait 0.5\n" +
                                   Carry("Child18", "SwingCord+0,-4.3") + "wait 1\ndump fallen\nwait 3.5\ndump rest\n" +
                                   Carry("Child18", "SwingCord+0,-4.3") + "wait 0.5\ndump again\n");
  EXPECT_NEAR(Z(p.Object("up", kSwing)), 30, 1.5);
  EXPECT_NEAR(Z(p.Object("down", kSwing)), -30, 1.5);
  EXPECT_NEAR(Z(p.Object("up2", kSwing)), 30, 1.5);
  EXPECT_GE(Sounds(p, "up2", "salincak"), 1);
  EXPECT_EQ(p.Object("down", kSwing + "/Child17")["animator"]["state"], "SwingBackward");
  // Taken off mid-swing, the seat stays taken while it finishes: the next child falls past.
  EXPECT_TRUE(e2e::FindObject(p.dumps.at("fallen"), kPlayground + "Layer1/Child18")) << "fell to the floor";
  EXPECT_NEAR(Z(p.Object("rest", kSwing)), 0, 0.5);
  EXPECT_TRUE(e2e::FindObject(p.dumps.at("again"), kSwing + "/Child18")) << "at rest, it seats a child again";
}

// Two children rock the seesaw, -15 then 15 degrees in 2.5 s, its sound at each cycle's end.
// One taken off in the first tilt stops it at once; 0.1 s later the plank goes down on the
// side of the child still on it.
TEST(RidesEndToEnd, SeesawRocksTwoChildrenAndTiltsToTheOneLeft) {
  e2e::TempDir dir;
  const Played p = PlayOn(dir, Carry("Child17", "SeesawCharacterSlotLeft+0,0.4") + "wait 1.5\n" +
                                   Carry("Child18", "SeesawCharacterSlotRight+0,0.4") +
                                   "wait 1.25\ndump first\nwait 1.25\ndump second\nwait 0.6\ndump mid\n"
                                   "down 0 @Child18\nframes 1\ndump stopped\nframes 6\nmove 0 @Child18+2,2 frames 10\n"
                                   "hold 0 60\ndump tilted\nup 0\n");
  EXPECT_NEAR(Z(p.Object("first", kPlank)), -15, 1);
  EXPECT_NEAR(Z(p.Object("second", kPlank)), 15, 1);
  EXPECT_GE(Sounds(p, "second", "tahtarevalli"), 1);
  const double mid = Z(p.Object("mid", kPlank));
  EXPECT_LT(mid, 14);
  EXPECT_NEAR(Z(p.Object("stopped", kPlank)), mid, 1.5) << "the first tilt stops at once";
  EXPECT_NEAR(Z(p.Object("tilted", kPlank)), 15, 0.5) << "down on the left child's side";
}

// A child let go on the chute at 0.7 of the way starts 0.2 below the line between the
// slide's marks, slides to the bottom and is put down 2 to 6 to its right, on the floor,
// saved there. A child on the board walks its 4 units in 2 s and steps off beside it.
TEST(RidesEndToEnd, SlideAndBoardCarryTheChildOnceAndPutItDownSaved) {
  e2e::TempDir dir;
  const Played p = PlayOn(dir, Carry("Child17", "SlideFrame+1.51,0.9") + "dump start\nwait 3\ndump slid\n" +
                                   Carry("Child18", "BalanceBoard+-2.4,0.2") +
                                   "dump board\nwait 1.9\ndump walking\nwait 0.2\ndump off\n");
  const json& rider = p.Object("start", kSlide + "/Child17");
  const double x = rider["localPosition"][0].get<double>(), y = rider["localPosition"][1].get<double>();
  const double t = (x + 1.5) / 4.3;
  EXPECT_GT(t, 0.6);
  EXPECT_NEAR(y, 0.8 - 2.64 * t - 0.2, 0.05);
  const json& slid = p.Object("slid", kPlayground + "Layer1/Child17");
  const double beside = X(slid) - X(p.Object("slid", kSlide + "/SlideBottom"));
  EXPECT_GE(beside, 2 - 1e-3);
  EXPECT_LE(beside, 6 + 1e-3);
  const json record = Record(p, "slid", slid["id"].get<std::string>());
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record["CurrentParentId"], p.Object("slid", kPlayground + "Layer1")["id"]);
  EXPECT_NEAR(record["CurrentPosition"]["x"].get<double>(), slid["localPosition"][0].get<double>(), 1e-3);

  const double from = X(p.Object("board", kBoard + "/Child18"));
  const double end = X(p.Object("board", kBoard + "/BoardEnd"));
  EXPECT_NEAR(end - from, 4, 0.1);
  EXPECT_LT(X(p.Object("walking", kBoard + "/Child18")), end);
  const json& off = p.Object("off", kPlayground + "Layer2/Child18");
  EXPECT_GE(X(off) - end, -1e-3);
  EXPECT_LE(X(off) - end, 6 + 1e-3);
  EXPECT_EQ(Record(p, "off", off["id"].get<std::string>())["CurrentParentId"], p.Object("off", kPlayground + "Layer2")["id"]);
}

// A child taken off the swing stops its ride 0.1 s later; put on the board before then, it
// still walks the board to its end and steps off, saved where it stands, and a restart
// finds it there (the late stop used to end the new walk too, and the child stood on the
// board a little past the place its record gave).
TEST(RidesEndToEnd, AChildPutOnTheBoardStraightFromTheSwingWalksItToTheEnd) {
  e2e::TempDir dir;
  const Played p = PlayOn(dir, Carry("Child17", "SwingCord+0,-4.3") +
                                   "wait 1\ndown 0 @Child17\nmove 0 @BalanceBoard+-2.4,0.2 frames 3\nup 0\n"
                                   "wait 4\ndump off\n"
                                   "restart\nframes 10\ndump restarted\n");
  const std::string floor = kPlayground + "Layer2";
  const json& off = p.Object("off", floor + "/Child17");
  EXPECT_GE(X(off) - X(p.Object("off", kBoard + "/BoardEnd")), -1e-3);
  EXPECT_EQ(e2e::RestsAsRecorded(p.dumps.at("off"), "CHARACTER_OBJECTS", off), "");
  const json& again = p.Object("restarted", floor + "/Child17");
  for (int i = 0; i < 2; ++i)
    EXPECT_NEAR(again["localPosition"][i].get<double>(), off["localPosition"][i].get<double>(), 1e-3);
}

// The button brings the camera to y -7.5 in 0.5 s and the bus to x -13 after it; presses
// while the bus moves do nothing; pressed again it takes the bus away and the camera back.
// On a first run the first hand shows, the second once the bus has come; picking up a
// child hides it and ends the tutorial, and after a restart no hand shows.
TEST(RidesEndToEnd, ButtonBringsTheBusAndTheTutorialHandsLeadToItsChildren) {
  e2e::TempDir dir;
  const Played p = e2e::PlayMain(dir,
                                 "frames 5\ndump first\ntap @CharacterSelectionButton\nwait 0.45\n"
                                 "tap @CharacterSelectionButton\nwait 0.1\ndump camera\nwait 0.9\ndump arrived\n"
                                 "down 0 @Child2Bus\nframes 2\ndump picked\nup 0\nwait 1\n"
                                 "tap @CharacterSelectionButton\nwait 0.5\ntap @CharacterSelectionButton\nwait 1.5\n"
                                 "dump away\nrestart\nframes 5\ndump restarted\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const auto active = [&](const std::string& dump, const std::string& path) {
    return p.Object(dump, path)["activeInHierarchy"].get<bool>();
  };
  const std::string hand1 = "Main Camera/CharacterSelectionButton/TutorialHand1", hand2 = kBus + "/TutorialHand2";
  EXPECT_TRUE(active("first", hand1));
  EXPECT_FALSE(active("first", hand2));
  EXPECT_EQ(p.dumps.at("first")["prefs"]["BOOL_TUTORIAL_IS_DONE"]["int"], 0);
  EXPECT_NEAR(p.dumps.at("camera")["camera"]["y"].get<double>(), -7.5, 1e-3);
  EXPECT_NEAR(p.Object("arrived", kBus)["localPosition"][0].get<double>(), -13, 1e-3)
      << "the press while it drove in was ignored";
  EXPECT_FALSE(active("arrived", hand1));
  EXPECT_TRUE(active("arrived", hand2));
  EXPECT_FALSE(active("picked", hand2));
  EXPECT_EQ(p.dumps.at("picked")["prefs"]["BOOL_TUTORIAL_IS_DONE"]["int"], 1);
  EXPECT_NEAR(p.dumps.at("away")["camera"]["y"].get<double>(), 0, 1e-3);
  EXPECT_NEAR(p.Object("away", kBus)["localPosition"][0].get<double>(), 60, 1e-3);
  EXPECT_FALSE(active("restarted", hand1));
  EXPECT_FALSE(active("restarted", hand2));
}

// Pushed, the bus follows the finger; flung past 14 it settles at 13; a finger that stops
// before it lifts does not fling it.
TEST(RidesEndToEnd, BusIsPushedFlungBackToItsLimitAndNotFlungAfterAStop) {
  e2e::TempDir dir;
  const Played p = e2e::PlayMain(dir,
                                 "frames 5\ntap @CharacterSelectionButton\nwait 1.5\n"
                                 "down 0 @BusBody+-4,0.8\nmove 0 @BusBody+2,0.8 frames 10\nhold 0 10\nup 0\nwait 1.2\ndump still\n"
                                 "down 0 @BusBody+-4,0.8\nmove 0 @BusBody+12,0.8 frames 10\nup 0\nwait 1.5\ndump flung\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_NEAR(p.Object("still", kBus)["localPosition"][0].get<double>(), -7, 0.05) << "followed, not flung";
  EXPECT_NEAR(p.Object("flung", kBus)["localPosition"][0].get<double>(), 13, 1e-3);
}

}  // namespace
