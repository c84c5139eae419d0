// Children carried by a finger in the game scene, through the headless runner: where
// they come to rest, what is saved, and what the next start makes of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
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

// Plays `script` on Main; the run must end well and warn of nothing but lines that
// contain `allowedWarning` (when given).
void Play(const e2e::TempDir& dir, const std::string& script, const std::string& allowedWarning = "") {
  dir.Write("play.txt", script);
  e2e::Run run = RunGame(dir.path(), {"--scene", "Main", "--script", dir.File("play.txt")});
  ASSERT_EQ(run.exitCode, 0) << run.log;
  std::istringstream lines(run.log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("[warning]") == std::string::npos) continue;
    EXPECT_TRUE(!allowedWarning.empty() && line.find(allowedWarning) != std::string::npos) << line;
  }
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

namespace {

const std::string kClassroom = "SectionsContainer/Classroom/Layer1";
const std::string kLibrary = "SectionsContainer/Library/Layer1";
const std::string kStadium = "SectionsContainer/SportsHall/Layer1/StadiumSeat";
const std::string kBus = "Main Camera/CharacterSelection/SchoolBus/CharacterBusSeatContainer";

// The dumped object with this path; fails the test (and gives an empty object) when there is none.
const json& Object(const json& dump, const std::string& path) {
  static const json none = json::object();
  const json* o = FindObject(dump, path);
  if (!o) ADD_FAILURE() << "no " << path << " in the dump";
  return o ? *o : none;
}
bool Has(const json& dump, const std::string& path) { return FindObject(dump, path) != nullptr; }
double LocalY(const json& o) { return o["localPosition"][1].get<double>(); }
double WorldY(const json& o) { return o["worldPosition"][1].get<double>(); }

// Dumps written by a script as dir/NAME.json.
json Dump(const e2e::TempDir& dir, const std::string& name) { return ReadJson(dir.File(name + ".json")); }
std::string DumpLine(const e2e::TempDir& dir, const std::string& name) {
  return "dump " + dir.File(name + ".json") + "\n";
}

// Classroom's Child3 holds a book in its left hand and a banana in its right.
constexpr const char* kBook = "NAME_HAND_LEFT/Book";
constexpr const char* kBanana = "NAME_HAND_RIGHT/Banana";

TEST(CharactersEndToEnd, ChildDroppedOnATakenChairFallsToTheFloorAndIsSavedThere) {
  e2e::TempDir dir;
  Play(dir, "frames 10\n"
            "down 0 @" + kClassroom + "/Child3\n"
            "move 0 @" + kClassroom + "/Chair+0,0.5 frames 30\n"
            "hold 0 20\nup 0\nwait 2\n" + DumpLine(dir, "landed") +
            "restart\nwait 1\n" + DumpLine(dir, "again"));
  for (const char* name : {"landed", "again"}) {
    SCOPED_TRACE(name);
    const json dump = Dump(dir, name);
    EXPECT_TRUE(Has(dump, kClassroom + "/Chair/Child2"));  // the chair is still Child2's
    EXPECT_FALSE(Has(dump, kClassroom + "/Chair/Child3"));
    const json& child = Object(dump, kClassroom + "/Child3");
    EXPECT_NEAR(LocalY(child), 0.98, 0.15);  // on its feet on the floor
    EXPECT_NEAR(child["localPosition"][0].get<double>(), 3.4, 0.3);  // under the chair it was let go over
    const json record = CharacterRecord(dump, child.value("id", ""));
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["CurrentParentId"], Object(dump, kClassroom).at("id"));
    EXPECT_EQ(record["CurrentParentType"], 0);  // a layer
  }
}

// Let go low over the classroom's front floor. With its body's centre at y -6.5 or lower
// a child is put at y -7.5 before it falls; higher, it falls from where it is. Its sensor
// already in the front floor, it lands there and is saved there; below every floor it
// falls on unsaved, and a restart finds it where it was last at rest.
TEST(CharactersEndToEnd, ChildLetGoLowIsPutAtTheFloorGuardHeightOrLandsOnTheFloorItTouches) {
  struct Case {
    float fingerY;  // under the back floor line; the child is held 1 above the finger
    bool guarded;   // its body's centre (0.67 above it, times 1.2 while carried) at -6.5 or lower
  } cases[] = {{-4.2f, true}, {-3.6f, false}, {-2.0f, false}};
  // Unguarded, it stays on the front floor where it was let go (its sensor already in it);
  // guarded, it is put at -7.5, under every floor, and falls on until the net far below
  // puts it back where it stood.
  const std::string front = "SectionsContainer/Classroom/Layer2";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fingerY);
    e2e::TempDir dir;
    Play(dir, "frames 10\ncamera 0,-3\nframes 2\n"
              "down 0 @" + kClassroom + "/Child3\n"
              "move 0 @" + kClassroom + "+9.4," + std::to_string(c.fingerY) + " frames 30\n"
              "hold 0 20\n" + DumpLine(dir, "held") + "up 0\n" + DumpLine(dir, "let") + "wait 1\n" +
              DumpLine(dir, "rest") + "wait 6\n" + DumpLine(dir, "later") + "restart\nwait 1\n" +
              DumpLine(dir, "again"));
    const json heldDump = Dump(dir, "held"), letDump = Dump(dir, "let");
    const json& held = Object(heldDump, "Child3");
    const double centre = WorldY(held) + 0.67 * held["localScale"][1].get<double>();
    ASSERT_EQ(centre <= -6.5, c.guarded) << "centre " << centre;
    const json& let = Object(letDump, "Child3");
    EXPECT_NEAR(let["worldPosition"][0].get<double>(), held["worldPosition"][0].get<double>(), 1e-4);
    EXPECT_NEAR(WorldY(let), c.guarded ? -7.5 : WorldY(held), 0.02);  // one frame of fall at most
    if (c.guarded) {
      // Far below everything it is put back where it stood, and lands there again.
      for (const char* name : {"later", "again"}) {
        SCOPED_TRACE(name);
        const json dump = Dump(dir, name);
        const json& back = Object(dump, kClassroom + "/Child3");
        EXPECT_NEAR(LocalY(back), 0.98 + 0.1, 0.05);  // it lands where its sensor meets the floor line
        EXPECT_NEAR(back["localPosition"][0].get<double>(), 7.4, 1e-3);
      }
      continue;
    }
    for (const char* name : {"rest", "again"}) {
      SCOPED_TRACE(name);
      const json dump = Dump(dir, name);
      const json& child = Object(dump, front + "/Child3");
      EXPECT_NEAR(WorldY(child), WorldY(held), 0.02);
      const json record = CharacterRecord(dump, child.value("id", ""));
      ASSERT_TRUE(record.is_object());
      EXPECT_EQ(record["CurrentParentId"], Object(dump, front).at("id"));
    }
  }
}

// Classroom's Child3 sits down with its book and banana: a cushion keeps them in its
// hands; a stadium seat drops them and locks its hands, so a prop carried to its hand is
// not taken, before the restart or after it.
TEST(CharactersEndToEnd, CushionKeepsTheHeldPropsAStadiumSeatDropsThemAndLocksTheHands) {
  struct Case {
    const char* what;
    std::string camera;   // "camera X,Y" that shows the seat
    std::string seat;     // path of the seat
    std::string prelude;  // frees the seat first
    bool locks;
  } cases[] = {
      {"cushion", "17,0", kLibrary + "/Cushion",
       "camera 17,0\nframes 2\ndown 0 @" + kLibrary + "/Cushion/Child4\nmove 0 @" + kLibrary +
           "+9,0 frames 20\nhold 0 5\nup 0\nwait 1\ncamera 0,0\nframes 2\n",
       false},
      {"stadium seat", "133,0", kStadium + "/StadiumSitArea1", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    const std::string child = c.seat + "/Child3";
    // A prop on the floor carried to the child's right hand (a held prop is lifted 1 above the finger).
    auto give = [&](const std::string& prop) {
      return "down 0 @" + prop + "\nmove 0 @" + child + "/NAME_HAND_RIGHT+0,-1 frames 25\nhold 0 10\nup 0\nwait 2\n";
    };
    const std::string floor = "SectionsContainer/SportsHall/Layer1";
    std::string script = "frames 10\n" + c.prelude + "down 0 @" + kClassroom + "/Child3\nhold 0 5\n" + "camera " +
                         c.camera + "\nmove 0 @" + c.seat + "+0,0.15 frames 30\nhold 0 20\nup 0\nwait 2\n" +
                         DumpLine(dir, "seated");
    if (c.locks) script += give(floor + "/Banana") + DumpLine(dir, "offered");
    script += "restart\nwait 1\ncamera " + c.camera + "\nframes 2\n" + DumpLine(dir, "again");
    if (c.locks) script += give(floor + "/Book") + DumpLine(dir, "offeredAgain");
    Play(dir, script);

    for (const char* name : {"seated", "again"}) {
      SCOPED_TRACE(name);
      const json dump = Dump(dir, name);
      const json& seated = Object(dump, child);
      const json record = CharacterRecord(dump, seated.value("id", ""));
      ASSERT_TRUE(record.is_object());
      EXPECT_EQ(record["CurrentParentId"], Object(dump, c.seat).at("id"));
      for (const char* prop : {kBook, kBanana}) EXPECT_EQ(Has(dump, child + "/" + prop), !c.locks) << prop;
    }
    if (!c.locks) continue;
    for (const char* name : {"offered", "offeredAgain"}) {
      SCOPED_TRACE(name);
      const json dump = Dump(dir, name);
      EXPECT_FALSE(Has(dump, child + "/NAME_HAND_RIGHT/Banana"));
      EXPECT_FALSE(Has(dump, child + "/NAME_HAND_RIGHT/Book"));
      EXPECT_TRUE(Has(dump, floor + "/Banana"));  // back on the floor
      EXPECT_TRUE(Has(dump, floor + "/Book"));
    }
  }
}

// The button brings the bus below the row, the camera down to y -7.5. Two of its eight
// seats are taken. Classroom's Child3, let go over the seat container above the seats,
// takes the nearest free seat (the second) at the bus scale and drops its book and
// banana; the library's Child1, let go right on the fourth seat, takes it just the same;
// the library's Child4, let go over the taken third seat, takes the nearest free one,
// the fifth, behind the first.
TEST(CharactersEndToEnd, BusSeatContainerSeatsAChildInTheNearestFreeSeat) {
  e2e::TempDir dir;
  // A child picked up in its room is carried to the bus: the first time the button brings
  // the bus while the finger holds the child; then the bus stays, seen from below the room.
  auto toBus = [](const std::string& room, const std::string& child, const std::string& where, bool call) {
    return "camera " + room + (call ? ",0" : ",-7.5") + "\nframes 2\ndown 0 @" + child + "\nhold 0 5\n" +
           (call ? "tap @CharacterSelectionButton\nwait 1.4\n" : "") + "move 0 @" + where + " frames 30\nhold 0 20\nup 0\n";
  };
  Play(dir, "frames 10\n" + toBus("0", kClassroom + "/Child3", "CharacterBusSeat2+0,1.25", true) + "wait 1\n" +
                DumpLine(dir, "one") + toBus("17", kLibrary + "/Child1", "CharacterBusSeat4+0,0.8", false) + "wait 1\n" +
                toBus("17", kLibrary + "/Cushion/Child4", "CharacterBusSeat3+0,1.25", false) + "wait 1\n" +
                DumpLine(dir, "full") + "restart\nwait 1\n" + DumpLine(dir, "again"));
  const json one = Dump(dir, "one");
  EXPECT_NEAR(one["camera"]["y"].get<double>(), -7.5, 1e-6);  // the camera controller keeps the height
  const std::string seat2 = kBus + "/CharacterBusSeat2/Child3";
  const std::string seat4 = kBus + "/CharacterBusSeat4/Child1";
  for (const char* name : {"one", "full", "again"}) {
    SCOPED_TRACE(name);
    const json dump = Dump(dir, name);
    EXPECT_TRUE(Has(dump, kBus + "/CharacterBusSeat1/Child2Bus"));
    EXPECT_TRUE(Has(dump, kBus + "/CharacterBusSeat3/Child4Bus"));
    const json& child = Object(dump, seat2);
    EXPECT_NEAR(child["localScale"][0].get<double>(), 0.4, 1e-4);
    const json record = CharacterRecord(dump, child.value("id", ""));
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["CurrentParentId"], Object(dump, kBus + "/CharacterBusSeat2").at("id"));
    EXPECT_NEAR(record["CurrentScale"]["x"].get<double>(), 0.4, 1e-4);
    for (const char* prop : {kBook, kBanana}) EXPECT_FALSE(Has(dump, seat2 + "/" + prop)) << prop;
    if (std::string(name) == "one") continue;
    EXPECT_NEAR(Object(dump, seat4)["localScale"][0].get<double>(), 0.4, 1e-4);
    EXPECT_NEAR(Object(dump, kBus + "/CharacterBusSeat5/Child4")["localScale"][0].get<double>(), 0.4, 1e-4);
  }
}

// Classroom's Child3 holds a book and a banana. Seated in the bus, below the rooms, it
// lets go of them: they go back to the floor of the room it was picked up from, where its
// hands were, and are saved there. Carried to the library floor first, that is the room.
TEST(CharactersEndToEnd, PropsDroppedByAChildSeatedInTheBusLandInTheRoomItCameFrom) {
  struct Case {
    const char* what;
    std::string first;  // played before the child is carried to the bus
    std::string room;   // the layer the child stands on when picked up for the bus
    double cameraX;
  } cases[] = {
      {"from the classroom", "", kClassroom, 0},
      {"from the library floor", "camera 10,0\nframes 2\ndown 0 @" + kClassroom + "/Child3\nhold 0 5\ncamera 24,0\n"
                                 "move 0 @" + kLibrary + "+3.7,1 frames 30\nhold 0 5\nup 0\nwait 2\n",
       kLibrary, 20.47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    Play(dir, "frames 10\n" + c.first + "camera " + std::to_string(c.cameraX) + ",0\nframes 2\n" +
                  DumpLine(dir, "before") + "down 0 @" + c.room + "/Child3\nhold 0 5\ntap @CharacterSelectionButton\nwait 1.4\nmove 0 @" +
                  "CharacterBusSeat2+0,1.25 frames 30\nhold 0 20\nup 0\nwait 2\n" + DumpLine(dir, "seated") +
                  "restart\nwait 1\n" + DumpLine(dir, "again"));
    const json before = Dump(dir, "before");
    const json& child = Object(before, c.room + "/Child3");
    const std::string layerId = Object(before, c.room).value("id", "");
    const double layerY = WorldY(Object(before, c.room));
    for (const char* name : {"seated", "again"}) {
      SCOPED_TRACE(name);
      const json dump = Dump(dir, name);
      EXPECT_TRUE(Has(dump, kBus + "/CharacterBusSeat2/Child3"));
      for (const char* prop : {kBook, kBanana}) {
        SCOPED_TRACE(prop);
        const std::string id = Object(before, c.room + "/Child3/" + prop).value("id", "");
        const json* o = nullptr;
        for (const json& x : dump["objects"])
          if (x["id"] == id) o = &x;
        ASSERT_NE(o, nullptr);
        // On the floor where the child stood: its hands reach a little over a unit to each side.
        EXPECT_EQ((*o)["parent"], c.room);
        EXPECT_NEAR((*o)["worldPosition"][0].get<double>(), child["worldPosition"][0].get<double>(), 1.5);
        EXPECT_NEAR(WorldY(*o), layerY + 0.25, 0.25);
        const json record = SavedRecord(dump, "MOVABLE_OBJECTS", id);
        ASSERT_TRUE(record.is_object());
        EXPECT_EQ(record["CurrentParentType"], 0);  // a layer
        EXPECT_EQ(record["CurrentParentId"], layerId);
      }
    }
  }
}

// The library's Child4 sits in the reading seat; the first shelf book carried into its
// right hand makes it read: the book stays in the hand, hidden (the open book is drawn
// on the child), saved there and back so after a restart. A finger on the reader then
// takes the book out of its hand, shown again, and leaves the child seated.
TEST(CharactersEndToEnd, BookGivenToAChildInTheReadingSeatIsReadUntilAFingerTakesIt) {
  e2e::TempDir dir;
  const std::string seat = kLibrary + "/CharacterHolderBook";
  const std::string reader = seat + "/Child4";
  const std::string book = reader + "/NAME_HAND_RIGHT/ReadingBook1";
  Play(dir,
       "frames 10\ncamera 17,0\nframes 2\n"
       "down 0 @" + kLibrary + "/Cushion/Child4\nmove 0 @" + seat + " frames 25\nhold 0 20\nup 0\nwait 1\n"
       "down 0 @" + kLibrary + "/BookShelf/ReadingBook1\nmove 0 @" + reader + "/NAME_HAND_RIGHT+0,-1 frames 25\n"
       "hold 0 10\nup 0\nwait 1\n" + DumpLine(dir, "reading") +
       "restart\nwait 1\n" + DumpLine(dir, "again") +
       "down 0 @" + reader + "\nmove 0 @" + kLibrary + "+0.6,3 frames 20\nhold 0 5\n" + DumpLine(dir, "taken") +
       "up 0\nwait 1.5\n" + DumpLine(dir, "put") + "restart\nwait 1\n" + DumpLine(dir, "after"));
  for (const char* name : {"reading", "again"}) {
    SCOPED_TRACE(name);
    const json dump = Dump(dir, name);
    const json& b = Object(dump, book);
    EXPECT_EQ(b.value("active", true), false);
    // The child shows the book open instead, in its reading pose.
    const json& open = Object(dump, reader + "/OpenBook");
    EXPECT_TRUE(open.value("activeInHierarchy", false));
    EXPECT_EQ(open.value("sprite", ""), "book_open");
    EXPECT_EQ(Object(dump, reader).value("/animator/state"_json_pointer, ""), "Read");
    EXPECT_NEAR(b["localScale"][0].get<double>(), 1.0, 1e-4);
    const json record = SavedRecord(dump, "MOVABLE_OBJECTS", b.value("id", ""));
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["CurrentParentType"], 1);  // a character
    EXPECT_EQ(record["CurrentParentId"], Object(dump, reader).at("id"));
    EXPECT_EQ(record["HandType"], 1);  // the right hand
  }
  const json taken = Dump(dir, "taken");
  const json& inFinger = Object(taken, "ReadingBook1");
  EXPECT_EQ(inFinger.value("active", false), true);
  EXPECT_EQ(inFinger.value("tag", ""), "TAG_OBJECT_MOVING");
  EXPECT_TRUE(Has(taken, reader));
  EXPECT_FALSE(Has(taken, book));
  for (const char* name : {"put", "after"}) {
    SCOPED_TRACE(name);
    const json dump = Dump(dir, name);
    EXPECT_TRUE(Has(dump, reader));  // still seated, no longer reading
    const json& b = Object(dump, kLibrary + "/ReadingBook1");
    EXPECT_EQ(b.value("active", false), true);
    const json record = SavedRecord(dump, "MOVABLE_OBJECTS", b.value("id", ""));
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["CurrentParentType"], 0);  // a layer
  }
}

}  // namespace

namespace {

// Poses: a child holding props keeps its arms out through the loop of its pose; one that
// falls past a taken seat stands on the floor; a book no longer in a hand is no longer the
// child's; a hand that takes a prop while its child is carried opens to hold it.
TEST(CharactersEndToEnd, HoldingArmsStayOutThroughTheLoop) {
  e2e::TempDir dir;
  // Classroom's Child3 holds a book and a banana from the start: its clip loops every 3 s.
  std::string script = "wait 2.8\n";
  for (int i = 0; i < 50; ++i) script += DumpLine(dir, "f" + std::to_string(i)) + "frames 1\n";
  Play(dir, script);
  double worst = 0;
  json last;
  for (int i = 0; i < 50; ++i) {
    const json dump = Dump(dir, "f" + std::to_string(i));
    const json p = Object(dump, kClassroom + "/Child3/NAME_HAND_LEFT")["localPosition"];
    EXPECT_LT(p[0].get<double>(), -0.9) << "frame " << i << ": the arm is back at rest";  // held out at -1.02 or more
    if (!last.is_null())
      worst = std::max(worst, std::hypot(p[0].get<double>() - last[0].get<double>(),
                                         p[1].get<double>() - last[1].get<double>()));
    last = p;
  }
  EXPECT_LT(worst, 0.01);  // no jump from one frame to the next
}

TEST(CharactersEndToEnd, ChildFallenPastATakenSeatStandsOnTheFloor) {
  e2e::TempDir dir;
  // The sports hall's Child13 takes the first stadium seat; Classroom's Child3 is let go over it.
  const std::string seat = kStadium + "/StadiumSitArea1";
  Play(dir, "frames 10\ncamera 133,0\nframes 2\ndown 0 @SectionsContainer/SportsHall/Layer1/Child13+0,0.5\n"
            "move 0 @" + seat + "+0,0.6 frames 20\nhold 0 5\nup 0\nwait 1\ncamera 0,0\nframes 2\n"
            "down 0 @" + kClassroom + "/Child3\nhold 0 5\ncamera 133,0\nmove 0 @" + seat +
            "+0,0.15 frames 30\nhold 0 20\n" + DumpLine(dir, "over") + "up 0\nwait 2\n" + DumpLine(dir, "landed"));
  const json over = Dump(dir, "over"), landed = Dump(dir, "landed");
  ASSERT_TRUE(Has(over, seat + "/Child13"));
  EXPECT_EQ(Object(over, "Child3").value("/animator/state"_json_pointer, ""), "SitDown");
  const json& child = Object(landed, "SectionsContainer/SportsHall/Layer1/Child3");
  EXPECT_EQ(child.value("/animator/state"_json_pointer, ""), "HoldBoth");  // standing, its props in its hands
  EXPECT_EQ(child.value("/animator/bools/BOOL_IS_COLLIDE_WITH_HOLDER"_json_pointer, true), false);
}

TEST(CharactersEndToEnd, BookTakenFromAHandAndPutDownStaysWhenTheChildLaterSitsToRead) {
  e2e::TempDir dir;
  const std::string child = kLibrary + "/Child1";
  const std::string seat = kLibrary + "/CharacterHolderBook";
  Play(dir, "frames 10\ncamera 17,0\nframes 2\n"
            "down 0 @" + kLibrary + "/BookShelf/ReadingBook1\nmove 0 @" + child +
                "/NAME_HAND_RIGHT+0,-1 frames 25\nhold 0 10\nup 0\nwait 1\n" + DumpLine(dir, "given") +
                // Taken out of the hand and put on the floor, then the child goes to the reading seat.
                "down 0 @" + child + "/NAME_HAND_RIGHT/ReadingBook1\nmove 0 @" + kLibrary +
                "+3,1 frames 20\nhold 0 5\nup 0\nwait 1.5\n"
                "down 0 @" + child + "\nmove 0 @" + seat + " frames 25\nhold 0 20\nup 0\nwait 1\n" +
                DumpLine(dir, "seated"));
  ASSERT_TRUE(Has(Dump(dir, "given"), child + "/NAME_HAND_RIGHT/ReadingBook1"));
  const json seated = Dump(dir, "seated");
  const json& book = Object(seated, kLibrary + "/ReadingBook1");
  EXPECT_EQ(book.value("active", false), true);  // still on the floor, seen
  const json& reader = Object(seated, seat + "/Child1");
  EXPECT_NE(reader.value("/animator/state"_json_pointer, ""), "Read");  // nothing to read
}

TEST(CharactersEndToEnd, HandOfACarriedChildOpensForThePropItTakes) {
  e2e::TempDir dir;
  const std::string child = kLibrary + "/Child1";
  Play(dir, "frames 10\ncamera 17,0\nframes 2\n"
            "down 0 @" + child + "\nhold 0 30\n"
            "down 1 @" + kLibrary + "/BookShelf/ReadingBook2\nmove 1 @Child1/NAME_HAND_RIGHT+0,-1 frames 25\n"
            "hold 1 5\nup 1\nhold 0 30\n" + DumpLine(dir, "carried") + "up 0\nwait 1.5\n" + DumpLine(dir, "landed"));
  for (const char* name : {"carried", "landed"}) {
    SCOPED_TRACE(name);
    const json dump = Dump(dir, name);
    const std::string at = std::string(name) == "carried" ? "Child1" : child;
    ASSERT_TRUE(Has(dump, at + "/NAME_HAND_RIGHT/ReadingBook2"));
    // An open right hand: BOOL_SIDE_RIGHT is false while the hand holds.
    EXPECT_EQ(Object(dump, at).value("/animator/bools/BOOL_SIDE_RIGHT"_json_pointer, true), false);
  }
  const json landed = Dump(dir, "landed");
  EXPECT_EQ(Object(landed, child).value("/animator/state"_json_pointer, ""), "HoldRight");
}

}  // namespace
