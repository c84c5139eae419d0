// The sports hall and the music room played through the headless runner, seeded:
// throws from the near and far spots, a ball let go over the hoop, the hula hoop,
// and musicians coming and going in step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e_support.h"
#include "engine/storage/pref_store.h"
#include "game/saved/player_prefs_utils.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kHall = "SectionsContainer/SportsHall/Layer1/";
const std::string kHoop = kHall + "BasketballHoop/";
const std::string kRoom = "SectionsContainer/MusicRoom/Layer1/";

const json* Named(const json& dump, const std::string& name) { return e2e::FindNamed(dump, name); }
double X(const json& o) { return o["worldPosition"][0].get<double>(); }
double Y(const json& o) { return o["worldPosition"][1].get<double>(); }

// A script that dumps every `frames` frames, `count` times, as NAME0, NAME1, ...
std::string Samples(const std::string& name, int count, int frames) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "frames " + std::to_string(frames) + "\ndump " + name + std::to_string(i) + "\n";
  return s;
}

e2e::Played Play(const e2e::TempDir& dir, const std::string& script, const std::string& assets = "") {
  dir.Write("play.txt", script);
  std::string text;
  for (std::istringstream in(script); std::getline(in, text);) (void)text;
  e2e::Played p;
  // Dumps are written into the folder under their names.
  std::string withPaths;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("dump ", 0) == 0) line = "dump " + dir.File(line.substr(5) + ".json");
    withPaths += line + "\n";
  }
  dir.Write("play.txt", withPaths);
  p.run = e2e::RunGame(dir.path(), {"--scene", "Main", "--seed", "7", "--script", dir.File("play.txt")}, assets);
  EXPECT_EQ(p.run.exitCode, 0) << p.run.log;
  for (std::istringstream again(script); std::getline(again, text);)
    if (text.rfind("dump ", 0) == 0) p.dumps[text.substr(5)] = e2e::ReadJson(dir.File(text.substr(5) + ".json"));
  return p;
}

// Into the hall, the ball given to Child13's right hand (the finger lifts a carried prop by one unit).
const std::string kBallToChild13 =
    "frames 10\ncamera @SectionsContainer/SportsHall\nframes 5\n"
    "down 0 @Basketball\nmove 0 @Child13+0.4,-1.04 frames 20\nhold 0 5\nup 0\nframes 5\n";

// The closest the ball came to the target after the throw, and when (seconds from the first sample).
struct Approach {
  double distance = 1e9, at = -1;
};
Approach ClosestToTarget(const e2e::Played& p, const std::string& name, int count, double step) {
  Approach a;
  for (int i = 0; i < count; ++i) {
    const json& d = p.dumps.at(name + std::to_string(i));
    const json* ball = Named(d, "Basketball");
    const json* target = Named(d, "BasketballTarget");
    if (!ball || !target) continue;
    double dist = std::hypot(X(*ball) - X(*target), Y(*ball) - Y(*target));
    if (dist < a.distance) a = {dist, (i + 1) * step};
  }
  return a;
}

TEST(SportsHallEndToEnd, ChildsOnTheFarAndNearSpotsThrowAfterHalfASecondIntoTheHoop) {
  const std::string kHand5 = kHall + "BasketballCourt/BasketballPlayable5/Child13/NAME_HAND_RIGHT";
  struct Case {
    const char* spot;  // sibling index 0 and 4 of the court
    std::string script;
  };
  const Case cases[] = {
      // Carried to spot 0 with the ball in its hand.
      {"BasketballPlayable1", kBallToChild13 + "down 1 @Child13\nmove 1 @BasketballPlayable1+0,0.5 frames 30\nhold 1 5\nup 1\n"},
      // Seated on spot 4 first, then given the ball.
      {"BasketballPlayable5", "frames 10\ncamera @SectionsContainer/SportsHall\nframes 5\n"
                              "down 1 @Child13\nmove 1 @BasketballPlayable5+0,0.5 frames 30\nhold 1 5\nup 1\nwait 1\n"
                              "down 0 @Basketball\nmove 0 @" + kHand5 + "+0,-1 frames 30\nhold 0 10\nup 0\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spot);
    e2e::TempDir dir;
    // Samples every 3 frames (0.05 s) from the moment the ball is in a hand on the spot.
    const e2e::Played p = Play(dir, c.script + "frames 27\ndump waiting\n" + Samples("s", 50, 3) + "wait 3\ndump landed\n");
    const json& waiting = p.dumps.at("waiting");  // 0.45 s: still in the hand
    const json* ball = Named(waiting, "Basketball");
    ASSERT_NE(ball, nullptr);
    EXPECT_NE((*ball)["parent"].get<std::string>().find("NAME_HAND_"), std::string::npos) << (*ball)["parent"];
    const json& thrown = p.dumps.at("s1");  // 0.55 s: on its way, in the hoop's space
    EXPECT_EQ(Named(thrown, "Basketball")->at("parent"), kHoop.substr(0, kHoop.size() - 1));
    EXPECT_EQ(Named(thrown, "Basketball")->at("tag"), "TAG_OBJECT_MOVING");
    const json* child = Named(thrown, "Child13");
    EXPECT_NE(child->at("parent").get<std::string>().find(c.spot), std::string::npos);
    // Reaches the target within the flight time drawn (0.7 to 2 s after the throw at 0.5 s).
    const Approach a = ClosestToTarget(p, "s", 50, 0.05);
    EXPECT_LT(a.distance, 0.45);
    EXPECT_GE(a.at - 0.5, 0.7 - 0.1);
    EXPECT_LE(a.at - 0.5, 2.0 + 0.1);
    // And ends on the court's front floor, a plain prop again.
    const json* landed = Named(p.dumps.at("landed"), "Basketball");
    EXPECT_EQ(landed->at("parent"), "SectionsContainer/SportsHall/Layer3");
    EXPECT_EQ(landed->at("tag"), "TAG_OBJECT_MOVABLE");
  }
}

TEST(SportsHallEndToEnd, BallLetGoOverTheHoopDropsBehindTheNetAndBouncesFromSix) {
  e2e::TempDir dir;
  const e2e::Played p = Play(dir, "frames 10\ncamera @SectionsContainer/SportsHall\nframes 5\n"
                                  "down 0 @Basketball\nmove 0 @PotaFreeFallingPoint frames 40\nhold 0 5\nup 0\n" +
                                      Samples("s", 80, 2));
  bool behindNet = false;
  double ground = 1e9, peak = -1e9;
  int landedAt = -1;
  for (int i = 0; i < 80; ++i) {
    const json* ball = Named(p.dumps.at("s" + std::to_string(i)), "Basketball");
    ASSERT_NE(ball, nullptr);
    if (ball->at("parent") == kHoop.substr(0, kHoop.size() - 1) && ball->at("sortingOrder") == 1) behindNet = true;
    if (landedAt < 0 && ball->at("parent") == "SectionsContainer/SportsHall/Layer3") landedAt = i;
    // The bounces come back to where it landed, the lowest place seen.
    if (landedAt >= 0) peak = std::max(peak, Y(*ball)), ground = std::min(ground, Y(*ball));
  }
  EXPECT_TRUE(behindNet);
  ASSERT_GE(landedAt, 0);
  EXPECT_NEAR(peak - ground, 6 - 1.5, 0.15);  // the first bounce of one let go at 6
}

// A ball let go right over an end of the rim would come to rest balanced on it, off every
// finger's way and never saved; it rolls into the hoop instead and drops through, as it
// does when let go a little to the inside, and rests on the front floor as it is saved.
TEST(SportsHallEndToEnd, BallLetGoOnAnEndOfTheRimDropsThroughTheHoopAndRestsAsSaved) {
  for (const char* end : {"-0.6", "0.6", "-0.55"}) {
    SCOPED_TRACE(end);
    e2e::TempDir dir;
    const e2e::Played p = Play(dir, "frames 10\ncamera @SectionsContainer/SportsHall\nframes 5\n"
                                    "down 0 @Basketball\nmove 0 @" + kHoop + "Pota+" + end + ",0.2 frames 10\n"
                                    "hold 0 5\nup 0\nwait 9\ndump rest\n");
    const json* ball = Named(p.dumps.at("rest"), "Basketball");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->at("parent"), "SectionsContainer/SportsHall/Layer3");
    EXPECT_EQ(e2e::RestsAsRecorded(p.dumps.at("rest"), "MOVABLE_OBJECTS", *ball), "");
    const json* hoop = e2e::FindObject(p.dumps.at("rest"), kHoop.substr(0, kHoop.size() - 1));
    ASSERT_NE(hoop, nullptr);
    EXPECT_NEAR(X(*ball), X(*hoop) - 0.4, 0.6);  // under the rim
  }
}

// A ball let go over an end of the rim may bounce off it and wide of the hoop, even past
// the end of the hall: it must not drop through every floor as if it were in the net, but
// come down on the floor below it, at rest within a few seconds and saved where it lies.
TEST(SportsHallEndToEnd, BallBouncingOffTheRimWideOfTheHoopLandsOnTheFloorBelowIt) {
  struct Case {
    const char* over;  // where the finger lets go, from the rim
    bool missed;       // bounced wide of the hoop
  };
  const Case cases[] = {{"-0.5,1", false}, {"-0.7,1", true}, {"-0.45,2", true}, {"-0.47,3.8", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.over);
    e2e::TempDir dir;
    // Samples every quarter of a second for six seconds.
    const e2e::Played p = Play(dir, "frames 10\ncamera @SectionsContainer/SportsHall\nframes 5\n"
                                    "down 0 @Basketball\nmove 0 @" + kHoop + "Pota+" + c.over + " frames 20\n"
                                    "hold 0 5\nup 0\n" + Samples("s", 24, 15));
    EXPECT_EQ(p.run.log.find("missed the hoop") != std::string::npos, c.missed) << p.run.log;
    double lowest = 1e9;
    for (int i = 0; i < 24; ++i) lowest = std::min(lowest, Y(*Named(p.dumps.at("s" + std::to_string(i)), "Basketball")));
    EXPECT_GT(lowest, -8.2);  // never below the floors
    const json& rest = p.dumps.at("s23");
    const json* ball = Named(rest, "Basketball");
    EXPECT_EQ(ball->at("worldPosition"), Named(p.dumps.at("s21"), "Basketball")->at("worldPosition"));  // at rest
    const std::string parent = ball->at("parent").get<std::string>();
    EXPECT_TRUE(parent.ends_with("/Layer1") || parent.ends_with("/Layer3")) << parent;
    EXPECT_EQ(ball->at("tag"), "TAG_OBJECT_MOVABLE");
    EXPECT_EQ(e2e::RestsAsRecorded(rest, "MOVABLE_OBJECTS", *ball), "");
  }
}

TEST(SportsHallEndToEnd, BallFallingOutOfTheHallWhileDroppingIsAReleasedPropAgain) {
  // The hall without its front floor: the drop never lands.
  e2e::TempDir dir, content;
  const fs::path assets = fs::path(content.path()) / "assets";
  fs::copy(SCHOOL_SOURCE_ASSETS, assets, fs::copy_options::recursive);
  std::ifstream in(assets / "scenes" / "Main.json");
  std::string scene((std::istreambuf_iterator<char>(in)), {});
  in.close();
  for (size_t at; (at = scene.find("Layer3")) != std::string::npos;) scene.replace(at, 6, "Front");
  std::ofstream(assets / "scenes" / "Main.json") << scene;

  const e2e::Played p = Play(dir, kBallToChild13 + "down 1 @Child13\nmove 1 @BasketballPlayable5+0,0.5 frames 30\nhold 1 5\nup 1\nwait 6\ndump end\n",
                             assets.string());
  EXPECT_NE(p.run.log.find("fell out of the hall while dropping"), std::string::npos) << p.run.log;
  const json* ball = Named(p.dumps.at("end"), "Basketball");
  EXPECT_EQ(ball->at("tag"), "TAG_OBJECT_MOVABLE");
  EXPECT_GT(Y(*ball), -8.5);  // caught and back on a floor
}

TEST(SportsHallEndToEnd, HoopOnAFreeChildSpinsAFingerTakesItBackALockedChildSendsItHome) {
  e2e::TempDir dir;
  const e2e::Played p = Play(dir, "frames 10\ncamera @SectionsContainer/SportsHall\nframes 5\n"
                                  "down 0 @Hulahop\nmove 0 @Child13+0.4,-1.04 frames 30\nhold 0 5\nup 0\nwait 1\ndump spinning\n"
                                  "down 1 @Child13\nmove 1 @Child13+-2,0 frames 20\nhold 1 3\ndump taken\n"
                                  "move 1 @Child14+0.4,-1.04 frames 30\nhold 1 5\nup 1\nwait 1\ndump home\n");
  const json& spinning = p.dumps.at("spinning");
  EXPECT_FALSE(Named(spinning, "Hulahop")->at("active").get<bool>());
  EXPECT_EQ(Named(spinning, "Child13")->at("animator")["state"], "HulaHoop");
  const json& taken = p.dumps.at("taken");
  EXPECT_TRUE(Named(taken, "Hulahop")->at("active").get<bool>());
  EXPECT_EQ(Named(taken, "Hulahop")->at("tag"), "TAG_OBJECT_MOVING");
  EXPECT_NE(Named(taken, "Child13")->at("animator")["state"], "HulaHoop");
  EXPECT_EQ(Named(taken, "Child13")->at("parent"), kHall.substr(0, kHall.size() - 1));  // the child stayed
  // The stadium child's hands are locked: the hoop glides home and is seen there.
  const json& home = p.dumps.at("home");
  const json* hoop = Named(home, "Hulahop");
  EXPECT_TRUE(hoop->at("active").get<bool>());
  EXPECT_NEAR(hoop->at("localPosition")[0].get<double>(), -3.2, 1e-3);
  EXPECT_NEAR(hoop->at("localPosition")[1].get<double>(), 0.75, 1e-3);
  EXPECT_NE(Named(home, "Child14")->at("animator")["state"], "HulaHoop");
}

// Spinning the hoop is something the child did: a restart or a reload shows the same
// child spinning it, the hoop hidden; once a finger took it off, the hoop is back home.
TEST(SportsHallEndToEnd, ChildSpinningTheHoopSpinsItAgainAfterARestartOrReloadUntilAFingerTakesIt) {
  for (const char* again : {"restart", "reload"}) {
    SCOPED_TRACE(again);
    e2e::TempDir dir;
    const std::string a = std::string(again) + "\nframes 30\n";
    const e2e::Played p = Play(dir, "frames 10\ncamera @SectionsContainer/SportsHall\nframes 5\n"
                                    "down 0 @Hulahop\nmove 0 @Child13+0.4,-1.04 frames 30\nhold 0 5\nup 0\nwait 1\n" +
                                        a + "dump spinning\n"
                                        "down 1 @Child13\nmove 1 @Child13+-4,1 frames 20\nup 1\nwait 1\n" +
                                        a + "dump off\n");
    const json& spinning = p.dumps.at("spinning");
    EXPECT_FALSE(Named(spinning, "Hulahop")->at("active").get<bool>());
    EXPECT_EQ(Named(spinning, "Child13")->at("animator")["state"], "HulaHoop");
    const json& off = p.dumps.at("off");
    EXPECT_TRUE(Named(off, "Hulahop")->at("active").get<bool>());
    EXPECT_NEAR(Named(off, "Hulahop")->at("localPosition")[0].get<double>(), -3.2, 1e-3);
    EXPECT_NE(Named(off, "Child13")->at("animator")["state"], "HulaHoop");
    EXPECT_FALSE(off["prefs"].contains("HULAHOP_CHARACTER"));
  }
}

// A saved spinner the school cannot give the hoop to (no such child, or one whose hands
// are taken by a seat) is logged; the hoop is seen at home and the key goes.
TEST(SportsHallEndToEnd, SavedHoopSpinnerWhoCannotSpinItLeavesTheHoopHome) {
  e2e::TempDir first;
  const e2e::Played p = Play(first, "frames 10\ndump ids\n");
  const std::string seated = e2e::FindNamed(p.dumps.at("ids"), "Child14")->at("id").get<std::string>();
  for (const std::string& id : {std::string("Nowhere_Layer1_0_(0.00, 0.00, 0.00)"), seated}) {
    SCOPED_TRACE(id);
    e2e::TempDir dir;
    Play(dir, "frames 10\n");  // a first run registers the school
    {
      engine::PrefStore store(dir.path());
      engine::PlayerPrefs::Bind(&store);
      game::PlayerPrefsUtils::SetHULAHOP_CHARACTER(id);
      engine::PlayerPrefs::Bind(nullptr);
    }
    const e2e::Played again = Play(dir, "frames 30\ndump start\n");
    EXPECT_NE(again.run.log.find("the hoop"), std::string::npos) << again.run.log;
    const json& start = again.dumps.at("start");
    EXPECT_TRUE(Named(start, "Hulahop")->at("active").get<bool>());
    EXPECT_NE(Named(start, "Child14")->at("animator")["state"], "HulaHoop");
    EXPECT_FALSE(start["prefs"].contains("HULAHOP_CHARACTER"));
  }
}

const json& Audio(const json& dump, const std::string& seat) { return e2e::FindObject(dump, kRoom + seat)->at("audio"); }

TEST(MusicRoomEndToEnd, MusiciansUnmuteTheirLoopsInStepAndTheLastStopsTheBand) {
  e2e::TempDir dir;
  const std::string seats[] = {"GuitarMusicSeat", "ViolinMusicSeat", "FlutMusicSeat",
                               "MarakasMusicSeat", "RhythmBarMusicSeat", "BateriMusicSeat"};
  const e2e::Played p = Play(
      dir, "frames 10\ncamera @SectionsContainer/MusicRoom\nframes 5\n"
           "down 0 @Child15\nmove 0 @GuitarMusicSeat+0,0.5 frames 30\nhold 0 5\nup 0\nwait 1\ndump first\n"
           "down 0 @Child16\nmove 0 @ViolinMusicSeat+0,0.5 frames 30\nhold 0 5\nup 0\nwait 1\ndump second\n"
           "camera @SectionsContainer/SportsHall\nframes 5\ndown 0 @Child14\nmove 0 @Child14+0,1 frames 10\n"
           "camera @SectionsContainer/MusicRoom\nframes 5\nmove 0 @BateriMusicSeat+0,0.5 frames 30\nhold 0 5\nup 0\nwait 1\ndump drummer\n"
           "down 0 @Child15\nmove 0 @Child15+1,-1 frames 20\nup 0\nwait 1\ndump oneLeft\n"
           "down 0 @Child16\nmove 0 @Child16+1,-1 frames 20\nup 0\nwait 1\n"
           "down 0 @Child14\nmove 0 @Child14+-1,-1 frames 20\nup 0\nwait 1\ndump allLeft\n");
  const json& first = p.dumps.at("first");
  for (const std::string& s : seats) {
    SCOPED_TRACE(s);
    EXPECT_TRUE(Audio(first, s)["playing"].get<bool>());
    EXPECT_FLOAT_EQ(Audio(first, s)["volume"].get<float>(), s == "GuitarMusicSeat" ? 1 : 0);
  }
  EXPECT_FALSE(e2e::FindObject(first, kRoom + "GuitarMusicSeat/Guitar")->at("activeInHierarchy").get<bool>());
  EXPECT_TRUE(e2e::FindObject(first, kRoom + "ViolinMusicSeat/Violin")->at("activeInHierarchy").get<bool>());

  const json& second = p.dumps.at("second");
  EXPECT_FLOAT_EQ(Audio(second, "ViolinMusicSeat")["volume"].get<float>(), 1);
  EXPECT_FALSE(e2e::FindObject(second, kRoom + "ViolinMusicSeat/Violin")->at("activeInHierarchy").get<bool>());
  // In step: the second loop was not started over when its musician sat down.
  for (const std::string& s : seats)
    EXPECT_DOUBLE_EQ(Audio(second, s)["position"].get<double>(), Audio(second, "GuitarMusicSeat")["position"].get<double>()) << s;

  const json& drummer = p.dumps.at("drummer");
  EXPECT_EQ(e2e::FindObject(drummer, kRoom + "Bateri")->at("animator")["state"], "Playing");
  EXPECT_FLOAT_EQ(Audio(drummer, "BateriMusicSeat")["volume"].get<float>(), 1);

  const json& oneLeft = p.dumps.at("oneLeft");
  EXPECT_FLOAT_EQ(Audio(oneLeft, "GuitarMusicSeat")["volume"].get<float>(), 0);
  EXPECT_TRUE(e2e::FindObject(oneLeft, kRoom + "GuitarMusicSeat/Guitar")->at("activeInHierarchy").get<bool>());
  EXPECT_FLOAT_EQ(Audio(oneLeft, "ViolinMusicSeat")["volume"].get<float>(), 1);
  for (const std::string& s : seats) EXPECT_TRUE(Audio(oneLeft, s)["playing"].get<bool>()) << s;

  const json& allLeft = p.dumps.at("allLeft");
  for (const std::string& s : seats) EXPECT_FALSE(Audio(allLeft, s)["playing"].get<bool>()) << s;
  EXPECT_EQ(e2e::FindObject(allLeft, kRoom + "Bateri")->at("animator")["state"], "Still");
}

}  // namespace
