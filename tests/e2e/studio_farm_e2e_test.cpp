// The painting studio and the farm through the headless game: a picture coloured, torn and
// rolled into a wrap that a child takes; the goat's patrol and jumps; a tuft held to the
// goat; the milk from the goat to the carafe, the glasses and a child; what a restart keeps.

#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace {

using nlohmann::json;

// These full hierarchy paths serve twice: after "@" in the scripts, as what a finger touches, and
// as the lookup path in the dumps. An object that is reparented during a run has to be looked up
// under its new path, which is how several tests here prove where it ended up.
const std::string kStudio = "SectionsContainer/PaintingStudio/Layer1";
const std::string kEasel = kStudio + "/Easel";
const std::string kFarm = "SectionsContainer/Farm/Layer1";
const std::string kTable = kFarm + "/Table";

// Both prefixes end in a newline, so a test can append its next command directly. The frames after
// the camera command let the room run a little before the first touch.
const std::string kToStudio = "frames 3\ncamera @SectionsContainer/PaintingStudio\nframes 2\n";
const std::string kToFarm = "frames 1\ncamera @SectionsContainer/Farm\nframes 20\n";

// Taps on each part of the first picture, away from the parts that overlap it.
const std::string kColourPictureOne =
    "tap @" + kEasel + "/Painting1/Sun\n" + "tap @" + kEasel + "/Painting1/Grass+-1,0\n" + "tap @" + kEasel +
    "/Painting1/Wall+0.55,-0.35\n" + "tap @" + kEasel + "/Painting1/Roof\n" + "tap @" + kEasel + "/Painting1/Door\n" +
    "tap @" + kEasel + "/Painting1/Window\n";

// An object without a sprite entry gives an empty string, so the comparison fails with a readable
// message instead of throwing.
std::string Sprite(const e2e::Played& p, const std::string& dump, const std::string& path) {
  return p.Object(dump, path).value("sprite", "");
}
// Reads the object's own flag, not activeInHierarchy: an object that is switched on under a hidden
// parent still counts as active here.
bool Active(const e2e::Played& p, const std::string& dump, const std::string& path) {
  return p.Object(dump, path)["active"].get<bool>();
}
std::string State(const e2e::Played& p, const std::string& dump, const std::string& path) {
  return p.Object(dump, path)["animator"]["state"].get<std::string>();
}
// A key that was never saved gives -1, which keeps it apart from a stored 0 such as the refilled
// carafe's. The contains check must come first, because operator[] on a const json object may not
// be used with a missing key. Only integer prefs can be read this way; PAINTING_OBJECTS is a
// string and is read directly.
int Pref(const e2e::Played& p, const std::string& dump, const std::string& key) {
  const json& prefs = p.dumps.at(dump)["prefs"];
  return prefs.contains(key) ? prefs[key]["int"].get<int>() : -1;
}
// The tests treat the sounds in a dump as a running total since the start, so a count for one
// stretch is the difference between two dumps.
int Sounds(const e2e::Played& p, const std::string& dump, const std::string& clip) {
  int n = 0;
  for (const json& s : p.dumps.at(dump)["sounds"]) n += s["clip"] == clip;
  return n;
}

TEST(RoomsEndToEnd, APictureColouredWholeIsTornRolledAndDropsAWrapAChildCanHold) {
  e2e::TempDir dir;
  // The dumps follow one picture through its stages: all six parts coloured, 20 frames after the
  // tap that tears it, 1.2 s later with the sheet gone, 2 s later with the wrap on the floor, and
  // finally in the child's hand.
  const e2e::Played p = e2e::PlayMain(dir,
                                      kToStudio + kColourPictureOne +
                                          "frames 2\ndump complete\n"
                                          "tap @" + kEasel + "/CanvasCollider+0.8,0.8\n"
                                          "frames 20\ndump rolling\n"
                                          "wait 1.2\ndump torn\n"
                                          "wait 2\ndump landed\n"
                                          "down 0 @" + kStudio + "/PaperWrap\n"
                                          "move 0 @" + kStudio + "/Child9/NAME_HAND_LEFT+0,-1 frames 30\n"
                                          "up 0\nwait 1\ndump held\n");
  // Stops the test on a failed run, since the checks below read dumps that a script cut short may
  // not have written.
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_EQ(Sprite(p, "complete", kEasel + "/Painting1/Grass"), "painting_1_piece_2_painted");
  EXPECT_TRUE(Active(p, "complete", kEasel + "/TearLine"));

  // Halfway through the roll, the rolling sheet and the next picture are shown together.
  EXPECT_TRUE(Active(p, "rolling", kEasel + "/RollHolder/Roll"));
  EXPECT_TRUE(Active(p, "rolling", kEasel + "/FakeCanvas"));
  EXPECT_TRUE(Active(p, "rolling", kEasel + "/Painting2"));
  // The save moves on to the second picture (index 1, no part coloured) while the first is still
  // rolling up. The text is compared whole, so key order and spacing count too.
  EXPECT_EQ(p.dumps.at("rolling")["prefs"]["PAINTING_OBJECTS"]["string"],
            R"({"PaintingIndex":1,"PartsStatus":{"0":false,"1":false,"2":false,"3":false,"4":false,"5":false}})");

  EXPECT_FALSE(Active(p, "torn", kEasel + "/Painting1"));
  EXPECT_FALSE(Active(p, "torn", kEasel + "/TearLine"));
  // The torn picture is hidden but already back to its uncoloured sprites.
  EXPECT_EQ(Sprite(p, "torn", kEasel + "/Painting1/Sun"), "painting_1_piece_1_unpainted");
  // The wrap came out of the pool and starts its fall near the pool's x.
  const double poolX = p.Object("complete", kStudio + "/Pool")["worldPosition"][0];
  // The bare name works as a path because the falling wrap has no parent; once landed it is found
  // under the studio layer.
  const double wrapX = p.Object("torn", "PaperWrap")["worldPosition"][0];
  // The start may lie from 100/30 (about 3.33) left of the pool to 99/30 (3.3) right of it, with
  // 0.001 of slack for rounding. The check is on the range, not on one drawn value.
  EXPECT_GE(wrapX, poolX - 100.0 / 30 - 1e-3);
  EXPECT_LE(wrapX, poolX + 99.0 / 30 + 1e-3);
  // The fall is straight down: x on landing equals x at the start.
  EXPECT_NEAR(p.Object("landed", kStudio + "/PaperWrap")["worldPosition"][0].get<double>(), wrapX, 1e-3);
  EXPECT_EQ(p.Object("held", kStudio + "/Child9/NAME_HAND_LEFT/PaperWrap")["tag"], "TAG_OBJECT_MOVABLE");
}

// A wrap a finger lets go over the painting bin shrinks away and rests in the pool again,
// a plain prop saved there, not one left in the finger's hold; a restart finds it there.
TEST(RoomsEndToEnd, AWrapLetGoOverThePaintingBinRestsInThePoolAsSaved) {
  e2e::TempDir dir;
  const e2e::Played p = e2e::PlayMain(dir,
                                      kToStudio + kColourPictureOne +
                                          "frames 2\ntap @" + kEasel + "/CanvasCollider+0.8,0.8\nwait 3.5\n"
                                          "down 0 @" + kStudio + "/PaperWrap\n"
                                          "move 0 @" + kStudio + "/PaintBin+0,-1 frames 20\nhold 0 5\n"
                                          "dump over\nup 0\nwait 1\ndump binned\nrestart\nframes 70\ndump again\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  // Other wraps may share the name, so the held one is picked by having no parent. The pointer
  // stays valid after the loop because it points into the dumps owned by p.
  const json* held = nullptr;
  for (const json& o : p.dumps.at("over")["objects"])
    if (o["name"] == "PaperWrap" && o["parent"].is_null()) held = &o;
  ASSERT_NE(held, nullptr);
  ASSERT_EQ((*held)["tag"], "TAG_OBJECT_MOVING");  // in the finger, over the bin
  // From here on the wrap is followed by id, as its parent changes when it goes back to the pool.
  const std::string id = (*held)["id"];
  for (const char* dump : {"binned", "again"}) {
    SCOPED_TRACE(dump);
    const json* wrap = nullptr;
    for (const json& o : p.dumps.at(dump)["objects"])
      if (o["id"] == id) wrap = &o;
    ASSERT_NE(wrap, nullptr);
    EXPECT_EQ((*wrap)["parent"], kStudio + "/Pool");
    EXPECT_EQ((*wrap)["tag"], "TAG_OBJECT_MOVABLE");
    // The shrinking over the bin has to be undone, or the next wrap out of the pool would be too
    // small to see.
    EXPECT_EQ((*wrap)["localScale"], json::array({1.0, 1.0, 1.0}));
    EXPECT_EQ(e2e::RestsAsRecorded(p.dumps.at(dump), "MOVABLE_OBJECTS", *wrap), "");
  }
}

TEST(RoomsEndToEnd, ARestartAfterColouringTwoPartsShowsThemColoured) {
  e2e::TempDir dir;
  const e2e::Played p = e2e::PlayMain(dir,
                                      kToStudio + "tap @" + kEasel + "/Painting1/Sun\n"
                                      "tap @" + kEasel + "/Painting1/Roof\n"
                                      "restart\nframes 10\ndump restarted\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_EQ(Sprite(p, "restarted", kEasel + "/Painting1/Sun"), "painting_1_piece_1_painted");
  EXPECT_EQ(Sprite(p, "restarted", kEasel + "/Painting1/Roof"), "painting_1_piece_4_painted");
  // The door was never tapped; it shows that the restart restores the saved parts rather than
  // colouring them all.
  EXPECT_EQ(Sprite(p, "restarted", kEasel + "/Painting1/Door"), "painting_1_piece_5_unpainted");
  EXPECT_FALSE(Active(p, "restarted", kEasel + "/TearLine"));
}

TEST(RoomsEndToEnd, TheGoatPatrolsAndJumpsOnLegsTwoFiveAndEight) {
  // The goat walks from its place to the far turn (4 units at 1.5 a second), then legs of 5.
  std::string script = "frames 1\ncamera @SectionsContainer/Farm\nwait 2.6667\ndump leg0\n";
  // A leg of 5 units at 1.5 a second takes 3.3333 s, so each dump falls on a turn. leg0 is only
  // the baseline for the first difference of sound counts.
  for (int leg = 1; leg <= 9; ++leg) script += "wait 3.3333\ndump leg" + std::to_string(leg) + "\n";
  e2e::TempDir dir;
  const e2e::Played p = e2e::PlayMain(dir, script, {"--seed", "7"});
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  std::vector<int> jumps;
  for (int leg = 1; leg <= 9; ++leg) {
    const std::string at = "leg" + std::to_string(leg);
    jumps.push_back(Sounds(p, at, "keci") - Sounds(p, "leg" + std::to_string(leg - 1), "keci"));
    // Each leg ends at a turn: the left one after odd legs, the right one after even ones.
    const double x = p.Object(at, kFarm + "/Goat")["localPosition"][0];
    // The two turns are 5 units apart, matching the leg length. The 0.1 tolerance is about 0.07 s
    // of walking, so a dump a few frames off the turn still passes.
    EXPECT_NEAR(x, leg % 2 ? -6.6 : -1.6, 0.1) << at;
  }
  // Entry i belongs to leg i + 1, so the ones at indexes 1, 4 and 7 are legs 2, 5 and 8.
  EXPECT_EQ(jumps, (std::vector<int>{0, 1, 0, 0, 1, 0, 0, 1, 0}));
}

TEST(RoomsEndToEnd, ATuftHeldToTheGoatStopsItMovedAwayRestartsItLetGoThereIsEaten) {
  const std::string head = "@" + kFarm + "/Goat/GoatRigging/goatKafa";
  e2e::TempDir dir;
  // The tuft stays in the finger through waiting, stillWaiting and movedAway; only the final up,
  // back at the head, lets it be eaten. Lifting the finger earlier would end the hold that the
  // first dumps examine.
  const e2e::Played p = e2e::PlayMain(dir,
                                      "frames 1\ncamera @SectionsContainer/Farm\nframes 30\n"
                                      "down 0 @" + kFarm + "/Trough\nframes 2\ndump pulled\n"
                                      "move 0 " + head + "+0.5,0.4 frames 4\nhold 0 30\ndump waiting\n"
                                      "hold 0 30\ndump stillWaiting\n"
                                      "move 0 " + head + "+0.5,3.5 frames 4\nhold 0 30\ndump movedAway\n"
                                      "move 0 " + head + "+0.5,0.4 frames 3\nhold 0 10\nup 0\nframes 2\ndump eaten\n"
                                      "wait 2.5\ndump walking\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const std::string goat = kFarm + "/Goat", rig = goat + "/GoatRigging";
  EXPECT_EQ(p.Object("pulled", "Weed")["tag"], "TAG_OBJECT_MOVING");
  EXPECT_EQ(Sounds(p, "pulled", "ottutami"), 1);
  EXPECT_EQ(State(p, "waiting", rig), "Idle");
  // Two dumps 30 frames apart with the very same position show that the goat stands still, which
  // the Idle state alone would not prove.
  EXPECT_EQ(p.Object("waiting", goat)["localPosition"], p.Object("stillWaiting", goat)["localPosition"]);
  EXPECT_EQ(State(p, "movedAway", rig), "Walk");
  EXPECT_NE(p.Object("movedAway", goat)["localPosition"], p.Object("stillWaiting", goat)["localPosition"]);
  EXPECT_EQ(State(p, "eaten", rig), "Eat");
  // The eaten tuft is back under its place in the trough, but hidden.
  EXPECT_FALSE(Active(p, "eaten", kFarm + "/Trough/WeedPlace/Weed"));
  EXPECT_EQ(State(p, "walking", rig), "Walk");
}

// Carries the milk carafe onto the milk glass (from its left, so it misses the water glass)
// and back to its place on the table.
std::string PourMilk(const std::string& dump) {
  // Leaves finger 0 lifted and the carafe back on the table, so calls can be chained. The second
  // of waiting before the dump gives the glass time to reach its Full state.
  return "down 0 @" + kTable + "/CarafeMilk\nframes 2\nmove 0 @" + kTable + "/GlassMilk+-0.45,-1 frames 15\n" +
         "hold 0 5\nmove 0 @" + kTable + "+-1.5,0.9 frames 15\nup 0\nwait 1\ndump " + dump + "\n";
}

TEST(RoomsEndToEnd, MilkFromTheGoatFillsTheEmptyCarafeWhichFillsFourGlassesForAChild) {
  std::string script = kToFarm;
  for (int glass = 1; glass <= 4; ++glass) {
    const std::string n = std::to_string(glass);
    script += PourMilk("poured" + n);
    // The dump is taken with the glass still held at the child's mouth, because the open mouth is
    // checked there. Drinking empties the glass, which the next pour needs, and it goes back to
    // the table where PourMilk aims.
    script += "down 0 @" + kTable + "/GlassMilk\nframes 2\nmove 0 @" + kFarm + "/Child11/kafa+0,-0.5 frames 20\n" +
              "hold 0 10\ndump drinking" + n + "\nmove 0 @" + kTable + "+0.8,0.5 frames 20\nup 0\nwait 1\n";
  }
  // A fifth pour from a carafe that has already given four: the glass must stay Empty and the
  // count must stay at 4.
  script += PourMilk("refused");
  // The goat stands still while the Aquarius is held to it, gives milk after the finger lets go,
  // and walks on once it is taken away. Holding it over the carafe then passes the milk on, before
  // the finger is lifted again.
  script += "down 0 @" + kFarm + "/Aquarius\nframes 2\nmove 0 @" + kFarm + "/Goat/GoatRigging+0,-1 frames 12\n" +
            "hold 0 5\ndump atGoat\nup 0\nwait 1.5\ndump milked\n" + "down 0 @" + kFarm + "/Aquarius\nframes 2\n" +
            "dump taken\nmove 0 @" + kTable + "/CarafeMilk+0,-1 frames 25\nhold 0 5\ndump refilled\n" +
            "move 0 @" + kFarm + "/Trough+2.2,0 frames 20\nup 0\nwait 1\n";
  script += PourMilk("pouredAgain");
  e2e::TempDir dir;
  const e2e::Played p = e2e::PlayMain(dir, script);
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const std::string glass = kTable + "/GlassMilk", carafe = kTable + "/CarafeMilk";
  const std::string milk = kFarm + "/Aquarius/Milk", kid = kFarm + "/Child11";
  for (int n = 1; n <= 4; ++n) {
    const std::string i = std::to_string(n);
    SCOPED_TRACE(n);
    EXPECT_EQ(State(p, "poured" + i, glass), "Full");
    // CarafeStates counts glasses poured, not milk left: 0 is a full carafe and 4 an empty one.
    // The animator's level follows the same number.
    EXPECT_EQ(Pref(p, "poured" + i, "CarafeStates"), n);
    EXPECT_EQ(State(p, "poured" + i, carafe), "Level" + i);
    EXPECT_EQ(State(p, "drinking" + i, kid), "EatOpen");
    EXPECT_TRUE(p.Object("drinking" + i, kid)["animator"]["bools"]["BOOL_MOUTH_IS_COLLIDE"].get<bool>());
    // The total equals n at the nth drink, so each glass plays the sound exactly once.
    EXPECT_EQ(Sounds(p, "drinking" + i, "suicilme"), n);
  }
  EXPECT_EQ(State(p, "refused", glass), "Empty");
  EXPECT_EQ(Pref(p, "refused", "CarafeStates"), 4);
  EXPECT_EQ(State(p, "atGoat", kFarm + "/Goat/GoatRigging"), "Idle");
  EXPECT_EQ(State(p, "milked", milk), "Full");
  EXPECT_EQ(Pref(p, "milked", "IS_AQUARIUS_FULL"), 1);
  EXPECT_EQ(State(p, "taken", kFarm + "/Goat/GoatRigging"), "Walk");
  EXPECT_EQ(Pref(p, "refilled", "CarafeStates"), 0);
  EXPECT_EQ(Pref(p, "refilled", "IS_AQUARIUS_FULL"), 0);
  EXPECT_EQ(State(p, "pouredAgain", glass), "Full");
  EXPECT_EQ(Pref(p, "pouredAgain", "CarafeStates"), 1);
}

TEST(RoomsEndToEnd, ARestartKeepsTheWaterGlassFullAndTheMilkGlassComesBackEmpty) {
  e2e::TempDir dir;
  const e2e::Played p = e2e::PlayMain(dir,
                                      kToFarm + "down 0 @" + kTable + "/CarafeWater\nframes 2\n"
                                      "move 0 @" + kTable + "/GlassWater+0.45,-1 frames 15\nhold 0 5\n"
                                      "move 0 @" + kTable + "+-0.35,0.9 frames 15\nup 0\nwait 1\n" +
                                          PourMilk("before") + "restart\nframes 20\ndump after\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  // Both glasses are full before the restart, so the difference afterwards comes from the restart
  // alone.
  EXPECT_EQ(State(p, "before", kTable + "/GlassWater"), "Full");
  EXPECT_EQ(State(p, "before", kTable + "/GlassMilk"), "Full");
  EXPECT_NE(State(p, "after", kTable + "/GlassWater"), "Empty");  // filling up again, or full
  EXPECT_EQ(State(p, "after", kTable + "/GlassMilk"), "Empty");
  EXPECT_EQ(Pref(p, "after", "IS_GLASS_FULL"), 1);
  // The milk poured before the restart stays spent: the glass comes back empty, yet the carafe
  // remains one glass down.
  EXPECT_EQ(Pref(p, "after", "CarafeStates"), 1);
  EXPECT_EQ(State(p, "after", kTable + "/CarafeMilk"), "Level1");
}

}  // namespace
