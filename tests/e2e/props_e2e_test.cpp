// Props of the game scene through the headless runner: a finger carries the
// classroom shelf's apple somewhere, lets go, and the game is started again.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>

#include "e2e_support.h"

namespace {

using nlohmann::json;

const std::string kLayer = "SectionsContainer/Classroom/Layer1";
const std::string kApple = kLayer + "/Shelf/Apple";

struct Played : e2e::Played {
  // The shelf apple's saved record in a dump (its identity read where it starts, on the shelf).
  json AppleRecord(const std::string& dump) const {
    const std::string id = Object("start", kApple).value("id", "");
    for (const json& m : json::parse(dumps.at(dump)["prefs"]["MOVABLE_OBJECTS"]["string"].get<std::string>()))
      if (m["Id"] == id) return m;
    ADD_FAILURE() << "no record of the apple in " << dump;
    return json::object();
  }
};

// Plays the script on Main; "dump NAME" lines write dumps read back by NAME.
Played Play(const std::string& script) {
  e2e::TempDir dir;
  return {e2e::PlayScript(dir, script, {"--scene", "Main"})};
}

double X(const json& o) { return o["worldPosition"][0].get<double>(); }

// The dumped object with this kept identity; fails the test when there is none.
const json& ById(const json& dump, const std::string& id) {
  for (const json& o : dump["objects"])
    if (o["id"] == id) return o;
  static const json none = json::object();
  ADD_FAILURE() << "no object " << id;
  return none;
}

// The saved prop record with this identity, or null.
json MovableRecord(const json& dump, const std::string& id) {
  for (const json& m : json::parse(dump["prefs"]["MOVABLE_OBJECTS"]["string"].get<std::string>()))
    if (m["Id"] == id) return m;
  return nullptr;
}

TEST(PropsEndToEnd, WhereTheAppleIsLetGoIsWhereTheRestartPutsIt) {
  struct Case {
    const char* what;
    std::string first;   // played before
    const char* target;  // where the finger lets go
    std::string parent;  // where the apple ends
    int parentType;
  } cases[] = {
      // Between the table and the chair: it falls and lands on the floor, keeping its x.
      {"over nothing", "", "@SectionsContainer/Classroom/Layer1/Table+2.9,2", kLayer, 0},
      // The holder takes one prop: its pear is first put on the floor.
      {"over the object holder", "down 0 @" + kLayer + "/ObjectHolder/Pear\nmove 0 @" + kLayer +
           "/Table+-2,2 frames 20\nup 0\nwait 1.5\n",
       "@SectionsContainer/Classroom/Layer1/ObjectHolder+0,-1", kLayer + "/ObjectHolder", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Played p = Play("frames 10\ndump start\n" + c.first + "down 0 @" + kApple + "\n" + "move 0 " + c.target +
                    " frames 20\n"
                    "dump held\n"
                    "up 0\n"
                    "wait 2\n"
                    "dump after\n"
                    "restart\n"
                    "frames 10\n"
                    "dump restarted\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    const json& held = p.Object("held", "Apple");  // no parent while in the finger
    EXPECT_EQ(held["tag"], "TAG_OBJECT_MOVING");
    EXPECT_NEAR(held["localScale"][0].get<double>(), 1.2, 1e-4);

    const json& after = p.Object("after", c.parent + "/Apple");
    EXPECT_EQ(after["tag"], "TAG_OBJECT_MOVABLE");
    EXPECT_NEAR(after["localScale"][0].get<double>(), 1.0, 1e-4);
    if (c.parentType == 0) EXPECT_NEAR(X(after), X(held), 1e-3);  // fell straight down
    else EXPECT_NEAR(after["localPosition"][0].get<double>(), 0, 1e-4);  // at the holder's origin
    EXPECT_EQ(p.AppleRecord("after")["CurrentParentType"], c.parentType);

    // After the restart the apple hangs where the child left it.
    const json& back = p.Object("restarted", c.parent + "/Apple");
    EXPECT_TRUE(back["activeInHierarchy"].get<bool>());
    for (int i = 0; i < 2; ++i)
      EXPECT_NEAR(back["worldPosition"][i].get<double>(), after["worldPosition"][i].get<double>(), 1e-3);
  }
}

TEST(PropsEndToEnd, TapsLeaveAPropWhereItWas) {
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"on the floor in front", "SectionsContainer/Classroom/Layer2/ToyDuck"},
      {"on the shelf", kApple},
      {"in a child's hand", "SectionsContainer/Classroom/Layer1/Child3/NAME_HAND_RIGHT/Banana"},
      {"on a plate", kLayer + "/Table/Plate/Apple"},
      {"in a cup of the pencil box", kLayer + "/Table/PencilBox/Slot2/Pencil"},
      {"in the object holder", kLayer + "/ObjectHolder/Pear"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    const std::string tap = "tap @" + c.path + "\nwait 1\n";  // time to land, slide and spring back
    e2e::Played p = e2e::PlayMain(dir, "frames 10\ndump start\n" + tap + tap + tap + "dump end\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    const json& start = p.Object("start", c.path);
    const json& end = p.Object("end", c.path);  // under the same parent, at the same place there
    for (int axis : {0, 1})
      EXPECT_NEAR(end["localPosition"][axis].get<double>(), start["localPosition"][axis].get<double>(), 1e-3);
    EXPECT_EQ(end.value("tag", ""), "TAG_OBJECT_MOVABLE");
  }
}

TEST(PropsEndToEnd, TheBinSwallowsTheAppleForGood) {
  Played p = Play("frames 10\n"
                  "dump start\n"
                  "down 0 @" + kApple + "\n"
                  "move 0 @SectionsContainer/Classroom/Layer1/GarbageBin frames 20\n"
                  "hold 0 40\n"  // long enough for the lid to open
                  "dump over\n"
                  "up 0\n"
                  "wait 1.5\n"
                  "dump after\n"
                  "restart\n"
                  "frames 10\n"
                  "dump restarted\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_EQ(p.Object("over", kLayer + "/GarbageBin/Lid")["sprite"], "garbage_bin_lid_open");
  const json& gone = p.Object("after", kLayer + "/GarbageBin/Apple");
  EXPECT_FALSE(gone["active"].get<bool>());
  EXPECT_NEAR(gone["localScale"][0].get<double>(), 0, 1e-4);
  EXPECT_TRUE(p.AppleRecord("after")["IsDeleted"].get<bool>());
  // The restart leaves it hidden, and still thrown away in the store.
  EXPECT_FALSE(p.Object("restarted", kApple)["activeInHierarchy"].get<bool>());
  EXPECT_TRUE(p.AppleRecord("restarted")["IsDeleted"].get<bool>());
}

// Two fingers hold two props over the open bin. The first one let go is swallowed and the
// lid stays open for the second, which is swallowed too; the lid shuts after the last.
TEST(PropsEndToEnd, TwoPropsOverTheOpenBinAreBothThrownAway) {
  const std::string bin = kLayer + "/GarbageBin";
  const std::string pear = kLayer + "/ObjectHolder/Pear";
  Played p = Play("frames 10\ndump start\n"
                  "down 0 @" + kApple + "\nmove 0 @" + bin + "+-0.2,0 frames 20\n"
                  "down 1 @" + pear + "\nmove 1 @" + bin + "+0.2,0 frames 20\n"
                  "hold 1 40\ndump over\n"
                  "up 0\nwait 1\ndump first\n"
                  "up 1\nwait 1.5\ndump after\n"
                  "restart\nframes 10\ndump restarted\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const std::string ids[] = {p.Object("start", kApple).value("id", ""), p.Object("start", pear).value("id", "")};
  EXPECT_EQ(p.Object("over", bin + "/Lid")["sprite"], "garbage_bin_lid_open");
  // The apple is gone; the pear, still in the finger over the bin, keeps the lid open.
  EXPECT_FALSE(ById(p.dumps.at("first"), ids[0])["active"].get<bool>());
  EXPECT_EQ(ById(p.dumps.at("first"), ids[1])["tag"], "TAG_OBJECT_MOVING");
  EXPECT_EQ(p.Object("first", bin + "/Lid")["sprite"], "garbage_bin_lid_open");
  EXPECT_EQ(p.Object("after", bin + "/Lid")["sprite"], "garbage_bin_lid");
  for (const char* dump : {"after", "restarted"}) {
    SCOPED_TRACE(dump);
    for (const std::string& id : ids) {
      EXPECT_FALSE(ById(p.dumps.at(dump), id)["activeInHierarchy"].get<bool>()) << id;
      EXPECT_TRUE(MovableRecord(p.dumps.at(dump), id)["IsDeleted"].get<bool>()) << id;
    }
  }
}

// Child3 stands beside the bin and turns to watch a prop thrown there, which brings the
// book in its hand over the bin's trigger while it rests. Picked up from there and held
// over the bin, the book still opens the lid and is thrown away.
TEST(PropsEndToEnd, APropPickedUpAlreadyOverTheBinOpensItAndIsThrownAway) {
  const std::string bin = kLayer + "/GarbageBin";
  const std::string book = kLayer + "/Child3/NAME_HAND_LEFT/Book";
  const std::string throwAway = "\nmove 0 @" + bin + " frames 20\nhold 0 40\n";
  Played p = Play("frames 10\ndump start\n"
                  "down 0 @" + kApple + throwAway + "up 0\nwait 1.5\n"
                  "down 0 @" + book + throwAway + "dump over\nup 0\nwait 1.5\n"
                  "dump after\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const std::string id = p.Object("start", book).value("id", "");
  EXPECT_EQ(p.Object("over", bin + "/Lid")["sprite"], "garbage_bin_lid_open");
  EXPECT_EQ(ById(p.dumps.at("after"), id)["parent"], bin);
  EXPECT_TRUE(MovableRecord(p.dumps.at("after"), id)["IsDeleted"].get<bool>());
}

// The object holder holds its pear. A second prop let go on it, or falling onto it, falls
// on to the floor below instead of sliding onto the pear and hiding it.
TEST(PropsEndToEnd, AFullObjectHolderLetsASecondPropFallPast) {
  const std::string holder = kLayer + "/ObjectHolder";
  struct Case {
    const char* what;
    const char* target;  // where the finger lets go (it holds the apple 1 above it)
  } cases[] = {{"let go on the holder", "+0,-1"}, {"let go above it, falling onto it", "+0,1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Played p = Play("frames 10\ndump start\ndown 0 @" + kApple + "\nmove 0 @" + holder + c.target +
                    " frames 20\nhold 0 3\nup 0\nwait 2\ndump after\n"
                    "restart\nframes 10\ndump restarted\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    const std::string pearId = p.Object("start", holder + "/Pear").value("id", "");
    const double holderX = X(p.Object("start", holder));
    const double floorY = p.Object("start", kLayer)["worldPosition"][1].get<double>();
    for (const char* dump : {"after", "restarted"}) {
      SCOPED_TRACE(dump);
      const json& pear = ById(p.dumps.at(dump), pearId);
      EXPECT_EQ(pear["parent"], holder);
      EXPECT_NEAR(pear["localPosition"][0].get<double>(), 0, 1e-3);
      EXPECT_EQ(MovableRecord(p.dumps.at(dump), pearId)["CurrentParentType"], 3);
      // The apple lies on the floor under the holder: its sensor's bottom, 0.32 below its
      // centre, on the floor line (a falling one a step into it).
      const json& apple = p.Object(dump, kLayer + "/Apple");
      EXPECT_NEAR(X(apple), holderX, 0.01);
      EXPECT_NEAR(apple["worldPosition"][1].get<double>() - 0.32, floorY, 0.1);
      EXPECT_EQ(p.AppleRecord(dump)["CurrentParentType"], 0);
    }
  }
}

// A prop let go inside the table's top stays where it touched it, and stands among the
// table's props by the bottom of its sensor: the lower one in front. Three drops at
// 0.645, 0.485 and 0.565 above the table: the third goes between the first two, past the
// pencil box (which has no sensor and is not compared), and the start-up sort keeps it so.
TEST(PropsEndToEnd, PropsDroppedOnTheTableStandFrontToBackByWhereTheyTouchedIt) {
  const std::string table = kLayer + "/Table";
  const std::string pear = kLayer + "/ObjectHolder/Pear";
  const std::string plateApple = table + "/Plate/Apple";
  // A finger lifts a prop 1 unit above it; an apple's sensor bottom is 0.32 below its
  // centre, a pear's 0.37.
  Played p = Play("frames 10\ndump start\n"
                  "down 0 @" + kApple + "\nmove 0 @" + table + "+-1.7,-0.035 frames 20\nhold 0 3\nup 0\nwait 1\n"
                  "down 0 @" + pear + "\nmove 0 @" + table + "+-0.9,-0.145 frames 20\nhold 0 3\nup 0\nwait 1\n"
                  "down 0 @" + plateApple + "\nmove 0 @" + table + "+-1.3,-0.115 frames 20\nhold 0 3\nup 0\nwait 1\n"
                  "dump after\nrestart\nframes 10\ndump restarted\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const std::string ids[] = {p.Object("start", kApple).value("id", ""), p.Object("start", plateApple).value("id", ""),
                             p.Object("start", pear).value("id", "")};  // back to front
  const double tableY = p.Object("start", table)["worldPosition"][1].get<double>();
  const double bottoms[] = {0.645, 0.565, 0.485};
  const double sensorBelowCentre[] = {0.32, 0.32, 0.37};
  for (const char* dump : {"after", "restarted"}) {
    SCOPED_TRACE(dump);
    int previous = -1;
    for (int i = 0; i < 3; ++i) {
      const json& o = ById(p.dumps.at(dump), ids[i]);
      EXPECT_EQ(o["parent"], table);
      EXPECT_NEAR(o["worldPosition"][1].get<double>() - sensorBelowCentre[i] - tableY, bottoms[i], 0.01);
      EXPECT_GT(o["siblingIndex"].get<int>(), previous) << ids[i] << " is not in front of the one before";
      previous = o["siblingIndex"].get<int>();
    }
    // Right in front of the one behind it.
    EXPECT_EQ(ById(p.dumps.at(dump), ids[1])["siblingIndex"].get<int>() + 1,
              ById(p.dumps.at(dump), ids[2])["siblingIndex"].get<int>());
    EXPECT_EQ(MovableRecord(p.dumps.at(dump), ids[1])["CurrentParentType"], 3);
  }
}

// Pencils go into the nearest free cup of the pencil box; the cups keep them over a restart.
TEST(PropsEndToEnd, APencilGoesIntoTheNearestFreeCupOfThePencilBox) {
  const std::string box = kLayer + "/Table/PencilBox";
  const std::string red = box + "/Slot1/Pencil";
  const std::string blue = kLayer + "/Table/Pencil";
  // Over the box above its first cup (a finger lifts a pencil 1 unit above it).
  const std::string overCup1 = "@" + box + "+-0.735,-0.4";
  Played p = Play("frames 10\ndump start\n"
                  // The red pencil out of cup 1, onto the floor in front of the table, where it
                  // stays: cups 1 and 3 are free.
                  "down 0 @" + red + "\nmove 0 @" + kLayer + "/Table+-1,-2.5 frames 20\nup 0\nwait 1.5\n"
                  "dump floor\n"
                  // The blue one over cup 1 goes into it; the red one over cup 1 now goes into cup 3.
                  "down 0 @" + blue + "\nmove 0 " + overCup1 + " frames 20\nhold 0 3\nup 0\nwait 1\n"
                  "down 0 @" + kLayer + "/Pencil\nmove 0 " + overCup1 +
                  " frames 20\nhold 0 3\nup 0\nwait 1\n"
                  "dump after\nrestart\nframes 10\ndump restarted\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const std::string redId = p.Object("start", red).value("id", "");
  const std::string blueId = p.Object("start", blue).value("id", "");
  const json& onFloor = ById(p.dumps.at("floor"), redId);
  EXPECT_EQ(onFloor["parent"], kLayer);
  EXPECT_NEAR(onFloor["worldPosition"][1].get<double>(),
              p.Object("start", kLayer + "/Table")["worldPosition"][1].get<double>() - 1.5, 0.02);
  for (const char* dump : {"after", "restarted"}) {
    SCOPED_TRACE(dump);
    const json& b = ById(p.dumps.at(dump), blueId);
    const json& r = ById(p.dumps.at(dump), redId);
    EXPECT_EQ(b["parent"], box + "/Slot1");
    EXPECT_EQ(r["parent"], box + "/Slot3");
    for (const json* o : {&b, &r})
      for (int i = 0; i < 2; ++i) EXPECT_NEAR((*o)["localPosition"][i].get<double>(), 0, 1e-3);
    EXPECT_EQ(MovableRecord(p.dumps.at(dump), redId)["CurrentParentId"], p.Object("start", box + "/Slot3")["id"]);
  }
}

// A pencil thrown away from cup 1 hangs there hidden after a restart; the cup is free all
// the same: the blue pencil let go over it goes in, and stays after the next restart.
TEST(PropsEndToEnd, ACupOfThePencilBoxIsFreeAgainAfterItsPencilWasThrownAway) {
  const std::string box = kLayer + "/Table/PencilBox";
  const std::string red = box + "/Slot1/Pencil";
  const std::string blue = kLayer + "/Table/Pencil";
  Played p = Play("frames 10\ndump start\n"
                  "down 0 @" + red + "\nmove 0 @" + kLayer + "/GarbageBin frames 20\nhold 0 40\nup 0\nwait 2\n"
                  "restart\nframes 10\ndump thrown\n"
                  "down 0 @" + blue + "\nmove 0 @" + box + "+-0.735,-0.4 frames 20\nhold 0 3\nup 0\nwait 1.5\n"
                  "dump after\nrestart\nframes 10\ndump restarted\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const std::string redId = p.Object("start", red).value("id", "");
  const std::string blueId = p.Object("start", blue).value("id", "");
  EXPECT_FALSE(ById(p.dumps.at("thrown"), redId)["activeInHierarchy"].get<bool>());
  for (const char* dump : {"after", "restarted"}) {
    SCOPED_TRACE(dump);
    const json& b = ById(p.dumps.at(dump), blueId);
    EXPECT_EQ(b["parent"], box + "/Slot1");
    EXPECT_TRUE(b["activeInHierarchy"].get<bool>());
    EXPECT_EQ(MovableRecord(p.dumps.at(dump), blueId)["CurrentParentId"], p.Object("start", box + "/Slot1")["id"]);
    EXPECT_TRUE(MovableRecord(p.dumps.at(dump), redId)["IsDeleted"].get<bool>());
  }
}

// A prop carried down to the bus and let go there does not stay on the bus (which drives
// away with it, and where it would be saved): it falls on, and comes back to the shelf it
// was taken from.
TEST(PropsEndToEnd, APropLetGoOverTheBusComesBackToWhereItRested) {
  const std::string seat = "CharacterBusSeat4";
  Played p = Play("frames 10\ndump start\ndown 0 @" + kApple + "\nhold 0 5\ntap @CharacterSelectionButton\nwait 1.4\nmove 0 @" + seat +
                  "+0,0.5 frames 30\nhold 0 10\nup 0\nwait 4\ndump after\nrestart\nframes 10\ndump restarted\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const json& start = p.Object("start", kApple);
  for (const char* dump : {"after", "restarted"}) {
    SCOPED_TRACE(dump);
    // Falling from above, it lands on the shelf's top, over the board it stood on.
    const json& apple = p.Object(dump, kApple);
    EXPECT_NEAR(X(apple), X(start), 0.01);
    EXPECT_EQ(apple["tag"], "TAG_OBJECT_MOVABLE");
    EXPECT_EQ(p.AppleRecord(dump)["CurrentParentId"], p.Object("start", kLayer + "/Shelf")["id"]);
  }
}

// A finger that never moves still carries what it holds when the view moves under it (the
// bus button takes the camera down to the road, a scroll takes it along the row): let go,
// the apple is not put back on the shelf it has left, as a tap would be, but falls where it
// is: along the row onto the classroom's floor; below the rooms, past the road, and back to
// the shelf. Either way it rests as saved.
TEST(PropsEndToEnd, APropHeldStillWhileTheViewMovesFallsFromWhereTheViewTookIt) {
  struct Case {
    const char* what;
    std::string view;    // played while the finger holds the apple still
    std::string parent;  // where the apple rests
  } cases[] = {
      {"down to the bus", "tap @CharacterSelectionButton\nwait 1.4\n", kLayer + "/Shelf"},
      {"along the row", "camera @SectionsContainer/Library\nframes 2\n", kLayer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Played p = Play("frames 10\ndump start\ndown 0 @" + kApple + "\nhold 0 5\n" + c.view +
                    "hold 0 10\nup 0\nwait 4\ndump after\nrestart\nframes 10\ndump restarted\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    const std::string id = p.Object("start", kApple).value("id", "");
    const json& after = ById(p.dumps.at("after"), id);
    EXPECT_EQ(after["parent"], c.parent);
    EXPECT_GT(after["worldPosition"][1].get<double>(), -8.2);  // above the bottom of the rooms
    EXPECT_EQ(e2e::RestsAsRecorded(p.dumps.at("after"), "MOVABLE_OBJECTS", after), "");
    const json& again = ById(p.dumps.at("restarted"), id);
    EXPECT_EQ(again["parent"], after["parent"]);
    EXPECT_NEAR(X(again), X(after), 1e-3);
  }
}

// An abacus bead has one place at the right end of its rod: let go nearer than 1 unit to
// it, it snaps there; further, it glides home. (1.0 itself is a float's width away through
// the screen; the unit tests hold that edge.)
TEST(PropsEndToEnd, ABeadSnapsToItsPlaceFromJustUnderOneUnitAndElseGoesHome) {
  struct Case {
    double distance;
    double endX;  // on the abacus
  } cases[] = {{0.99, 0.85}, {1.01, -0.85}};
  const std::string abacus = kLayer + "/Shelf/Abacus";
  const std::string bead = abacus + "/AbacusBall1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    char target[96];
    std::snprintf(target, sizeof target, "+%.3f,%.3f", 0.85 - c.distance, 0.57 - 1.0);
    Played p = Play("frames 10\ndump start\ndown 0 @" + bead + "\nmove 0 @" + abacus + target +
                    " frames 20\nhold 0 3\nup 0\nwait 1\ndump after\nrestart\nframes 10\ndump restarted\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    const std::string id = p.Object("start", bead).value("id", "");
    for (const char* dump : {"after", "restarted"}) {
      SCOPED_TRACE(dump);
      const json& o = ById(p.dumps.at(dump), id);
      EXPECT_EQ(o["parent"], abacus);
      EXPECT_NEAR(o["localPosition"][0].get<double>(), c.endX, 1e-3);
      EXPECT_NEAR(o["localPosition"][1].get<double>(), 0.57, 1e-3);
    }
  }
}

// A tool of its room (persistent) carried over the bin never opens the lid; let go there,
// it lands on the floor and is still there after a restart.
TEST(PropsEndToEnd, APersistentPropNeverOpensTheBin) {
  const std::string can = "SectionsContainer/Classroom/Layer2/WateringCan";  // on the front floor, by the plants
  Played p = Play("frames 10\ndump start\ndown 0 @" + can + "\nmove 0 @" + kLayer +
                  "/GarbageBin frames 20\nhold 0 40\ndump over\nup 0\nwait 1.5\ndump after\n"
                  "restart\nframes 10\ndump restarted\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_EQ(p.Object("over", kLayer + "/GarbageBin/Lid")["sprite"], "garbage_bin_lid");
  const std::string id = p.Object("start", can).value("id", "");
  for (const char* dump : {"after", "restarted"}) {
    SCOPED_TRACE(dump);
    const json& o = ById(p.dumps.at(dump), id);
    EXPECT_TRUE(o["activeInHierarchy"].get<bool>());
    EXPECT_EQ(o["parent"], kLayer);
    EXPECT_FALSE(MovableRecord(p.dumps.at(dump), id)["IsDeleted"].get<bool>());
  }
}

// The visible floor in front of the back wall holds what is let go on it, where it is let
// go; the floor takes no finger: the teddy is picked up from there again, and a swipe that
// starts on the floor scrolls the row.
TEST(PropsEndToEnd, TheFloorInFrontHoldsAPropWhereItIsLetGoAndTakesNoFinger) {
  const std::string library = "SectionsContainer/Library/Layer1";
  const std::string teddy = library + "/TeddyBear";
  Played p = Play("frames 10\ncamera @" + library + "\nframes 2\ndump start\n"
                  "down 0 @" + teddy + "\nmove 0 @" + library + "+6,-3 frames 20\nup 0\nwait 1\ndump floor\n"
                  "down 0 @" + teddy + "\nmove 0 @" + library + "+7,-2.5 frames 10\nup 0\nwait 1\ndump again\n"
                  "restart\nframes 10\ndump restarted\n"
                  "down 1 @" + library + "+0,-2\nmove 1 @" + library + "+6,-2 frames 20\nup 1\nwait 0.5\n"
                  "dump swiped\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const double floorY = p.Object("start", library)["worldPosition"][1].get<double>();
  const double floorX = p.Object("start", library)["worldPosition"][0].get<double>();
  // The teddy is held 1 above the finger: let go at 2 and then 1.5 under the floor line.
  const std::pair<const char*, double> places[] = {{"floor", -2}, {"again", -1.5}, {"restarted", -1.5}};
  for (const auto& [dump, below] : places) {
    SCOPED_TRACE(dump);
    const json& t = p.Object(dump, teddy);
    EXPECT_NEAR(t["worldPosition"][1].get<double>() - floorY, below, 0.02);
    EXPECT_NEAR(t["worldPosition"][0].get<double>() - floorX, below == -2 ? 6 : 7, 0.02);
  }
  EXPECT_LT(p.dumps.at("swiped")["camera"]["x"].get<double>(), p.dumps.at("restarted")["camera"]["x"].get<double>() - 1);
}

// A prop let go over something that does not take it (a light switch, a music spot, the
// clock, the calendar, the hoop's rim, a board, a button, a fixture of another kind) falls
// past it and comes to rest on what lies below, saved there, and a restart finds it there.
// The finger holds the prop 1 above itself, so each prop starts its fall just over the thing.
TEST(PropsEndToEnd, APropLetGoOverWhatCannotTakeItFallsPastAndRestsAsSaved) {
  const std::string classroom = "SectionsContainer/Classroom", duck = classroom + "/Layer2/ToyDuck";
  struct Case {
    const char* what;
    std::string prop;
    std::string over;  // a target: the finger lets go there
    std::string room;  // where the camera takes the carried prop first, when not its own room
  } cases[] = {
      {"the classroom's light switch", duck, "@" + classroom + "/Layer1/LightSwitch", ""},
      {"the library's light switch", "SectionsContainer/Library/Layer1/TeddyBear",
       "@SectionsContainer/Library/Layer1/LightSwitch", ""},
      {"a music spot", "SectionsContainer/MusicRoom/Layer1/GuitarMusicSeat/Guitar",
       "@SectionsContainer/MusicRoom/Layer1/MusicSpot1", ""},
      {"the wall clock", classroom + "/Layer2/Pear", "@" + classroom + "/Layer1/WallClock/Clock", ""},
      {"the calendar", duck, "@" + classroom + "/Layer1/Calendar/CalendarYear", ""},
      {"an end of the hoop's rim", duck, "@SectionsContainer/SportsHall/Layer1/BasketballHoop/Pota+-0.6,0",
       "SectionsContainer/SportsHall"},
      {"a stamp board", duck, "@SectionsContainer/ArtRoom/Layer1/StampBoardsContainer/StampBoard2",
       "SectionsContainer/ArtRoom"},
      {"the refresh button", duck, "@SectionsContainer/ArtRoom/Layer1/RefreshButton", "SectionsContainer/ArtRoom"},
      {"the sky board", duck, "@SectionsContainer/WorldRoom/Layer1/SkyBoard", "SectionsContainer/WorldRoom"},
      {"the painting bin", duck, "@SectionsContainer/PaintingStudio/Layer1/PaintBin+0,-1",
       "SectionsContainer/PaintingStudio"},
      {"the trough", "SectionsContainer/Farm/Layer1/Apple", "@SectionsContainer/Farm/Layer1/Trough", ""},
      {"a taken chair", duck, "@" + classroom + "/Layer1/Chair/Child2", ""},
      {"the bus button", duck, "@CharacterSelectionButton+0,-0.5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string home = c.prop.substr(0, c.prop.find('/', c.prop.find('/') + 1));
    Played p = Play("frames 10\ncamera @" + home + "\nframes 2\ndump start\n"
                    "down 0 @" + c.prop + "\n" +
                    (c.room.empty() ? "" : "camera @" + c.room + "\nframes 2\n") +
                    "move 0 " + c.over + " frames 10\nhold 0 5\nup 0\nwait 3\ndump rest\n"
                    "restart\nframes 10\ndump again\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    const std::string id = p.Object("start", c.prop).value("id", "");
    const json& rest = ById(p.dumps.at("rest"), id);
    EXPECT_EQ(rest.value("tag", ""), "TAG_OBJECT_MOVABLE");
    EXPECT_EQ(e2e::RestsAsRecorded(p.dumps.at("rest"), "MOVABLE_OBJECTS", rest), "");
    const json& again = ById(p.dumps.at("again"), id);
    EXPECT_EQ(again["parent"], rest["parent"]);
    EXPECT_NEAR(X(again), X(rest), 1e-3);
    EXPECT_NEAR(again["worldPosition"][1].get<double>(), rest["worldPosition"][1].get<double>(), 1e-3);
  }
}

}  // namespace
