// The classroom's activities through the headless runner on a fixed local time: the
// clock, the calendar, the fish feeder, a plant and the watering can, cutting fruit
// with a held knife and a child eating a slice.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "e2e_support.h"

namespace {

using nlohmann::json;

const std::string kLayer1 = "SectionsContainer/Classroom/Layer1";
const std::string kLayer2 = "SectionsContainer/Classroom/Layer2";
const std::string kClock = kLayer1 + "/WallClock";
const std::string kCalendar = kLayer1 + "/Calendar";

// Each script starts 15 frames in, with the camera already on the classroom, so that `@` targets
// there can be touched. The `now` argument fixes the local time; a test that doesn't care about
// the date gets noon, when both clock hands point straight up.
e2e::Played Play(const e2e::TempDir& dir, const std::string& script, const std::string& now = "2026-03-15T12:00") {
  return e2e::PlayScript(dir, "frames 10\ncamera @SectionsContainer/Classroom\nframes 5\n" + script,
                         {"--scene", "Main", "--now", now});
}

double Z(const json& o) { return o["localEulerAngles"][2].get<double>(); }
// An angle as a hand shows it, in [0, 360).
double Shown(double a) {
  // fmod keeps the sign of its input, so a negative angle needs one more turn added: -35 gives
  // 325, and 395 gives 35.
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360 : a;
}
// The dump gives a draw order just to what is drawn, so the presence of the key is the answer and
// its value doesn't matter.
bool Drawn(const json& o) { return o.contains("drawOrder"); }
// Finger 0 takes `what` and carries it to `to`, where it stays for `hold` frames.
std::string Carry(const std::string& what, const std::string& to, int frames, int hold) {
  // The finger is still down when this ends, so a caller can dump the held state; it must add its
  // own "up 0" before finger 0 can take something else. An offset is part of the `to` text:
  // "Knife+0,-0.9" becomes "move 0 @Knife+0,-0.9 frames 20".
  return "down 0 @" + what + "\nmove 0 @" + to + " frames " + std::to_string(frames) + "\nhold 0 " + std::to_string(hold) + "\n";
}

TEST(ClassroomEndToEnd, TheMinuteHandDraggedAQuarterTurnAndTheFaceTappedToRace) {
  e2e::TempDir dir;
  // The drag goes round the centre by way of the corner at 0.5,0.5, so the finger's direction
  // turns steadily from straight up to straight right. A direct line would pass closer to the
  // centre. The later tap at 0,-0.6 is on the face, clear of the minute hand near three o'clock.
  e2e::Played p = Play(dir,
                       "dump start\n"
                       "down 0 @" + kClock + "+0,0.5\n"
                       "move 0 @" + kClock + "+0.5,0.5 frames 10\n"
                       "move 0 @" + kClock + "+0.8,0 frames 10\n"
                       "dump dragged\n"
                       "up 0\n"
                       "wait 2\n"
                       "dump released\n"
                       "tap @" + kClock + "+0,-0.6\n"
                       "dump tapped\n"
                       "wait 1.3\n"
                       "dump raced\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_NEAR(Shown(Z(p.Object("start", kClock + "/MinuteHand"))), 0, 0.5);  // 12:00
  EXPECT_NEAR(Shown(Z(p.Object("start", kClock + "/Scorpion"))), 0, 0.5);
  // Angles grow counterclockwise, so a quarter turn clockwise from 0 reads 270.
  EXPECT_NEAR(Z(p.Object("dragged", kClock + "/MinuteHand")), 270, 1);  // three o'clock
  const double hourHeld = Z(p.Object("dragged", kClock + "/Scorpion"));
  // Two seconds after the release the hand has gone less than 4 degrees past 270: it neither
  // springs back to the real time nor races.
  EXPECT_LT(Z(p.Object("released", kClock + "/MinuteHand")), 270);  // turning on from there
  EXPECT_GT(Z(p.Object("released", kClock + "/MinuteHand")), 266);
  const double minuteBefore = Z(p.Object("tapped", kClock + "/MinuteHand"));
  const double hourBefore = Z(p.Object("tapped", kClock + "/Scorpion"));
  // The raw angles are compared here, because 1200 degrees is three turns and 120, and Shown would
  // drop the turns. The hour hand goes a twelfth as far, 1200 / 12 = 100, and its tolerance is a
  // twelfth too, 60 against 6 rounded up from 5.
  EXPECT_NEAR(minuteBefore - Z(p.Object("raced", kClock + "/MinuteHand")), 1200, 60);
  EXPECT_NEAR(hourBefore - Z(p.Object("raced", kClock + "/Scorpion")), 100, 6);
  // Dragging the minute hand leaves the hour hand where it was at the start.
  EXPECT_NEAR(hourHeld, Z(p.Object("start", kClock + "/Scorpion")), 0.5);
}

TEST(ClassroomEndToEnd, TheCalendarsThreeAreasTurnDayMonthAndYear) {
  e2e::TempDir dir;
  // Starting on the last day of a year makes one tap on the day carry into both month and year.
  // The dumps follow one another in the same run, so each expected date builds on the one before.
  e2e::Played p = Play(dir,
                       "dump start\n"
                       "tap @" + kCalendar + "/CalendarRight\nframes 2\ndump day\n"
                       "tap @" + kCalendar + "/CalendarLeft\nframes 2\ndump month\n"
                       "tap @" + kCalendar + "/CalendarYear\nframes 2\ndump year\n",
                       "2025-12-31T09:00");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  auto shown = [&](const std::string& dump) {
    // A part without text reads as an empty string, so it shows up as a gap in the compared date.
    auto text = [&](const std::string& part) { return p.Object(dump, kCalendar + "/" + part).value("text", ""); };
    return text("DayTens") + text("DayOnes") + " " + text("MonthText") + " " + text("CalendarYear/YearText") + " " +
           text("WeekdayText");
  };
  // The weekday is checked along with the date, which shows that it is worked out anew after a
  // turn of day, month or year.
  EXPECT_EQ(shown("start"), "31 Aralık 2025 Çarşamba");
  EXPECT_EQ(shown("day"), "01 Ocak 2026 Perşembe");
  EXPECT_EQ(shown("month"), "01 Şubat 2026 Pazar");
  EXPECT_EQ(shown("year"), "01 Şubat 2027 Pazartesi");
  // The winter picture is the one seen (the last of the season pictures).
  EXPECT_EQ(p.Object("year", kCalendar + "/Seasons/1").value("siblingIndex", -1), 3);
}

TEST(ClassroomEndToEnd, TheFeederOverTheAquariumFeedsTheFish) {
  e2e::TempDir dir;
  const std::string aquarium = kLayer1 + "/Aquarium";
  // The finger stays down until after the "away" dump. What ends the feeding there is the distance
  // from the aquarium, not letting go.
  e2e::Played p = Play(dir,
                       Carry(kLayer2 + "/FishFeeder", aquarium + "+0,0.3", 30, 30) +
                       "dump feeding\n"
                       "move 0 @" + aquarium + "+0,-4 frames 20\n"
                       "hold 0 30\n"
                       "dump away\n"
                       "up 0\nwait 1\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  // Lookup is by full path, and a held prop no longer hangs under its layer, so its path is just
  // its name.
  const json& feeder = p.Object("feeding", "FishFeeder");
  EXPECT_NEAR(Z(feeder), 90, 0.5);
  EXPECT_TRUE(feeder["audio"]["playing"].get<bool>());
  EXPECT_EQ(feeder["audio"]["clip"], "yemdokme");
  for (const char* fish : {"Fish1", "Fish2", "Fish3"}) {
    const json& f = p.Object("feeding", aquarium + "/" + fish);
    EXPECT_TRUE(f["animator"]["bools"]["BOOL_MANGER_FISH"].get<bool>()) << fish;
    // A fish facing the other way is mirrored by a negative x scale and has to tilt the opposite
    // way: -35 degrees, shown as 325, instead of 35.
    EXPECT_NEAR(Shown(Z(f)), f["localScale"][0].get<double>() < 0 ? 325 : 35, 0.5) << fish;
    const json& after = p.Object("away", aquarium + "/" + fish);
    EXPECT_FALSE(after["animator"]["bools"]["BOOL_MANGER_FISH"].get<bool>()) << fish;
  }
  EXPECT_NEAR(Shown(Z(p.Object("away", "FishFeeder"))), 0, 0.5);
  EXPECT_FALSE(p.Object("away", "FishFeeder")["audio"]["playing"].get<bool>());
}

TEST(ClassroomEndToEnd, APlantWateredFor2SecondsKeepsItsStageAfterARestart) {
  e2e::TempDir dir;
  const std::string plant = kLayer2 + "/PottedPlant2/Plant2";
  // At 60 frames a second, the 120 held frames are the 2 seconds of watering. The can is moved
  // away before the finger lifts, so the release adds no more water. The opening that Play adds
  // runs once, so the camera is placed again after the restart.
  e2e::Played p = Play(dir,
                       Carry(kLayer2 + "/WateringCan", plant + "+0.9,0.6", 40, 10) +
                       "dump pouring\n"
                       "hold 0 120\n"
                       "move 0 @" + plant + "+3,3 frames 10\n"
                       "up 0\nwait 1\n"
                       "restart\nframes 10\ncamera @SectionsContainer/Classroom\nframes 5\n"
                       "dump restarted\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  // The can's Body child is what tilts, while the sound belongs to the can itself.
  const json& can = p.Object("pouring", "WateringCan/Body");
  EXPECT_NEAR(Z(can), 40, 0.5);
  EXPECT_TRUE(p.Object("pouring", "WateringCan")["audio"]["playing"].get<bool>());
  const json& d = p.dumps.at("restarted");
  // The key starts with the plant's name, and the number counts from 0, so 1 goes with the picture
  // Stage2. A plant that got no water has no entry at all.
  EXPECT_EQ(d["prefs"]["Plant2PLANT_LAST_SPRITE_NUMBER"]["int"], 1);
  EXPECT_FALSE(d["prefs"].contains("Plant1PLANT_LAST_SPRITE_NUMBER"));
  // Object fails the test when the path is missing, so this can't pass merely because Stage1 isn't
  // there.
  EXPECT_FALSE(Drawn(p.Object("restarted", plant + "/Stage1")));
  EXPECT_TRUE(Drawn(p.Object("restarted", plant + "/Stage2")));
}

TEST(ClassroomEndToEnd, AHeldKnifeCutsAMovedFruitAndAChildEatsASlice) {
  e2e::TempDir dir;
  const std::string plate = kLayer2 + "/FruitPlate";
  const std::string pieces = kLayer2 + "/FruitPieces";
  const std::string head = kLayer1 + "/Chair/Child2/kafa";
  // In "+-2,0.4" the plus opens the offset and the x is -2. The knife's finger aims 0.9 below the
  // apple because a held prop is lifted above the finger. The "cut" dump comes while finger 1
  // still holds the knife, and "offered" while finger 2 still holds the slice.
  e2e::Played p = Play(dir,
                       // The apple off the plate, then the knife in a finger onto it.
                       "down 0 @" + plate + "/FruitApple\n"
                       "move 0 @" + plate + "+-2,0.4 frames 20\nup 0\nwait 1\n"
                       "down 1 @" + kLayer2 + "/Knife\n"
                       "move 1 @FruitApple+0,-0.9 frames 20\nhold 1 5\n"
                       "dump cut\n"
                       "up 1\nwait 1\n"
                       // A slice to the seated child's head.
                       "down 2 @" + pieces + "/FruitApplePiece1\n"
                       "move 2 @" + head + "+0,-0.3 frames 40\nhold 2 5\n"
                       "dump offered\n"
                       "up 2\nframes 3\n"
                       "dump eaten\n"
                       // The pear carried onto the knife lying still: it cuts nothing.
                       "wait 1\ndown 0 @" + plate + "/FruitPear\n"
                       "move 0 @Knife+0,-0.9 frames 20\nhold 0 5\nup 0\nwait 1\n"
                       "dump still\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  // The pear was not cut: it shows, and no pear slice does.
  bool pearShown = false;
  // The search goes by name, since the pear was let go away from the plate and its path there
  // isn't fixed. The starting values and defaults lean towards failure: a missing pear counts as
  // not shown, a slice without the flag as active.
  for (const json& o : p.dumps.at("still")["objects"]) {
    const std::string name = o.value("name", "");
    if (name == "FruitPear") pearShown = o.value("activeInHierarchy", false);
    if (name.rfind("FruitPearPiece", 0) == 0) {
      EXPECT_FALSE(o.value("active", true)) << name;
    }
  }
  EXPECT_TRUE(pearShown);
  // It starts as true, so an apple missing from the dump fails the check instead of passing as
  // cut.
  bool appleShown = true;
  int appleSlices = 0, otherSlices = 0;
  for (const json& o : p.dumps.at("cut")["objects"]) {
    const std::string name = o.value("name", "");
    if (name == "FruitApple") appleShown = o.value("active", true);
    // The container FruitPieces also has "Piece" in its name and must not be counted as a slice.
    if (name.find("Piece") != std::string::npos && name != "FruitPieces" && o.value("active", false))
      ++(name.rfind("FruitApplePiece", 0) == 0 ? appleSlices : otherSlices);
  }
  EXPECT_FALSE(appleShown);
  EXPECT_EQ(appleSlices, 4);
  EXPECT_EQ(otherSlices, 0);
  // The mouth opens while the slice is still in the finger; the eating itself follows the release.
  EXPECT_EQ(p.Object("offered", kLayer1 + "/Chair/Child2")["animator"]["state"], "SitEatOpen");
  EXPECT_FALSE(p.Object("eaten", pieces + "/FruitApplePiece1").value("active", true));
  const json& mouth = p.Object("eaten", head);
  EXPECT_EQ(mouth["audio"]["clip"], "cigneme");
  EXPECT_TRUE(mouth["audio"]["playing"].get<bool>());
  EXPECT_EQ(p.Object("eaten", kLayer1 + "/Chair/Child2")["animator"]["state"], "SitChew");
}

// A restart finds the fruit corner as the child left it: the cut apple gone, its slices
// on the plate but the one eaten, and that slice counted towards the fruits' return.
TEST(ClassroomEndToEnd, ACutFruitAndItsSlicesStayAsLeftAfterARestart) {
  e2e::TempDir dir;
  const std::string plate = kLayer2 + "/FruitPlate";
  const std::string pieces = kLayer2 + "/FruitPieces";
  // Finger 0 does all three carries, so it must be lifted between them, and the second's wait lets
  // the prop come to rest before the next one is picked up.
  const std::string lift = "up 0\nwait 1\n";
  e2e::Played p = Play(dir, Carry(plate + "/FruitApple", plate + "+-2,0.4", 20, 1) + lift +
                                Carry(kLayer2 + "/Knife", "FruitApple+0,-0.9", 20, 5) + lift +
                                Carry(pieces + "/FruitApplePiece1", kLayer1 + "/Chair/Child2/kafa+0,-0.3", 40, 5) + lift +
                                "dump left\nrestart\nframes 10\ndump again\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  // The same checks run on both dumps: the first proves the state was reached, the second that the
  // restart brought it back.
  for (const char* dump : {"left", "again"}) {
    SCOPED_TRACE(dump);
    // The apple was moved off the plate before the cut, so it is found by name and not by its old
    // path.
    const nlohmann::json* apple = e2e::FindNamed(p.dumps.at(dump), "FruitApple");
    ASSERT_NE(apple, nullptr);
    EXPECT_FALSE(apple->value("active", true));
    EXPECT_TRUE(p.Object(dump, plate + "/FruitPear").value("active", false));
    EXPECT_FALSE(p.Object(dump, pieces + "/FruitApplePiece1").value("active", true));
    for (const char* shown : {"FruitApplePiece2", "FruitApplePiece3", "FruitApplePiece4"})
      EXPECT_TRUE(p.Object(dump, pieces + "/" + shown).value("active", false)) << shown;
    EXPECT_FALSE(p.Object(dump, pieces + "/FruitPearPiece1").value("active", true));
    // One slice was eaten, so the count is 1; the three still showing don't add to it.
    EXPECT_EQ(p.dumps.at(dump)["prefs"]["FRUIT_PIECE_NUMBER"]["int"], 1);
  }
}

// A fruit cut in a child's hand goes home hidden: the hand is free, and takes the knife
// let go over it; a restart keeps it so.
TEST(ClassroomEndToEnd, AFruitCutInAHandLeavesTheHandFree) {
  e2e::TempDir dir;
  const std::string hand = kLayer1 + "/Chair/Child2/NAME_HAND_RIGHT";
  const std::string lift = "up 0\nwait 1\n";
  // The finger goes one unit under the hand: a held prop is lifted above the finger.
  e2e::Played p = Play(dir, Carry(kLayer2 + "/FruitPlate/FruitPear", hand + "+0,-1", 25, 10) + lift +
                                Carry(kLayer2 + "/Knife", "FruitPear+0,-0.9", 30, 5) + lift +
                                "dump cut\nrestart\nframes 10\ndump again\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  for (const char* dump : {"cut", "again"}) {
    SCOPED_TRACE(dump);
    EXPECT_TRUE(p.Object(dump, hand + "/Knife").value("active", false));
    // Finding the pear under the plate already shows that it left the hand.
    const nlohmann::json& pear = p.Object(dump, kLayer2 + "/FruitPlate/FruitPear");
    EXPECT_FALSE(pear.value("active", true));
    // Hidden or not, the pear must match its saved record, or a restart could put it back in the
    // hand.
    EXPECT_EQ(e2e::RestsAsRecorded(p.dumps.at(dump), "MOVABLE_OBJECTS", pear), "");
  }
}

}  // namespace
