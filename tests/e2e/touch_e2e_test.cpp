// Fingers and the camera on the game scene, played as a child would, on a table of
// screens: quick taps and a finger id used again at once, the two ends of the row, two
// fingers and the edge scroll, swipes that follow the finger, and things too small for
// a small finger on a phone.
//
// The game camera's orthographic size is 7.675: a screen H pixels high shows H / 15.35
// pixels a unit, and its half width is 7.675 times its aspect.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "engine/storage/pref_store.h"
#include "game/saved/player_prefs_utils.h"

namespace {

using e2e::Played;
using nlohmann::json;

constexpr double kOrthographicSize = 7.675;
constexpr double kHalfSection = 20.47 / 2;
const std::string kClassroom = "SectionsContainer/Classroom/Layer1/";

struct Screen {
  int width, height;
  int dpi;
  double PixelsPerUnit() const { return height / (2 * kOrthographicSize); }
  double HalfWidth() const { return kOrthographicSize * width / height; }
  // World units for millimetres of the physical screen.
  double Units(double mm) const { return mm / 25.4 * dpi / PixelsPerUnit(); }
  std::vector<std::string> Args() const {
    return {"--width", std::to_string(width), "--height", std::to_string(height), "--dpi", std::to_string(dpi)};
  }
  std::string Name() const {
    return std::to_string(width) + " x " + std::to_string(height) + " at " + std::to_string(dpi) + " dpi";
  }
  // The screen point "X,Y" of world (x, y) with the camera at x 0.
  std::string Pixel(double x, double y) const {
    return std::to_string(std::lround(width / 2.0 + x * PixelsPerUnit())) + "," +
           std::to_string(std::lround(height / 2.0 - y * PixelsPerUnit()));
  }
  // A screen point, "X,Y", at these fractions of the screen.
  std::string At(double fx, double fy, double dxPixels = 0) const {
    return std::to_string(std::lround(width * fx + dxPixels)) + "," + std::to_string(std::lround(height * fy));
  }
  // A quick flick to the left high over the wall: 270 pixels in 9 frames, 30 more as it lifts.
  std::string Flick() const {
    return "down 0 " + At(0.75, 0.2) + "\nmove 0 " + At(0.75, 0.2, -270) + " frames 9\nup 0 " + At(0.75, 0.2, -300) +
           "\n";
  }
};

// 16:9 at two sizes, a 20:9 phone and a 4:3 tablet.
const Screen kScreens[] = {{1280, 720, 160}, {1920, 1080, 160}, {2400, 1080, 400}, {2048, 1536, 264}};

Played Play(const Screen& screen, const std::string& script) {
  e2e::TempDir dir;
  return e2e::PlayMain(dir, script, screen.Args());
}

double X(const json& o) { return o.value("worldPosition", json::array({0.0}))[0].get<double>(); }
double Y(const json& o) { return o.value("worldPosition", json::array({0.0, 0.0}))[1].get<double>(); }
double CameraX(const Played& p, const std::string& dump) { return p.dumps.at(dump)["camera"]["x"].get<double>(); }

// Whether the light of the object at `path` is recorded on.
bool LightOn(const Played& p, const std::string& dump, const std::string& path) {
  const json& prefs = p.dumps.at(dump)["prefs"];
  if (!prefs.contains("LIGHT_STATES")) return false;
  json states = json::parse(prefs["LIGHT_STATES"]["string"].get<std::string>());
  return states.value(p.Object(dump, path).value("id", ""), false);
}

// World offset "+DX,DY" for a target.
std::string Plus(double dx, double dy) { return "+" + std::to_string(dx) + "," + std::to_string(dy); }

TEST(TouchEndToEnd, QuickTapsAndAFingerDownAgainAtOnceAllCount) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.Name());
    Played p = Play(s,
                    "frames 10\n"
                    // Two taps back to back: on, then off again.
                    "tap @LightSwitch\n"
                    "tap @LightSwitch\n"
                    "wait 0.5\n"
                    "dump switch\n"
                    // A finger lets go of the duck and at once takes the watering can.
                    "down 0 @ToyDuck\n"
                    "move 0 @ToyDuck+1,0 frames 5\n"
                    "up 0\n"
                    "down 0 @WateringCan\n"
                    "move 0 @WateringCan+0,1 frames 5\n"
                    "dump can\n"
                    "up 0\n"
                    // Three quick taps light the three music spots.
                    "camera @MusicSpot2\n"
                    "frames 2\n"
                    "tap @MusicSpot1\n"
                    "tap @MusicSpot2\n"
                    "tap @MusicSpot3\n"
                    "wait 0.5\n"
                    "dump spots\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    EXPECT_FALSE(LightOn(p, "switch", kClassroom + "LightSwitch"));
    EXPECT_EQ(p.Object("can", "WateringCan").value("tag", ""), "TAG_OBJECT_MOVING");  // in the finger
    for (const char* spot : {"MusicSpot1", "MusicSpot2", "MusicSpot3"})
      EXPECT_TRUE(LightOn(p, "spots", std::string("SectionsContainer/MusicRoom/Layer1/") + spot)) << spot;
  }
}

TEST(TouchEndToEnd, ASwipeJustAfterALiftGoesAsTheSameSwipeAlone) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.Name());
    const std::string flick = s.Flick() + "wait 1\ndump end\n";
    const std::string start = "frames 10\ncamera @SectionsContainer/Library\nframes 2\n";
    Played alone = Play(s, start + flick);
    Played afterLift = Play(s, start + "down 0 @TeddyBear\nup 0\n" + flick);
    ASSERT_EQ(alone.run.exitCode, 0) << alone.run.log;
    ASSERT_EQ(afterLift.run.exitCode, 0) << afterLift.run.log;
    EXPECT_GT(CameraX(alone, "end"), 17.06 + 300 / s.PixelsPerUnit() + 1);  // it flings
    EXPECT_NEAR(CameraX(afterLift, "end"), CameraX(alone, "end"), 1e-3);
  }
}

// The last finger stores the camera where the glide begins; once the glide ends the store
// holds where it ended (all a kill would leave), in the row and at its end, and a restart
// finds it there.
TEST(TouchEndToEnd, ARestartAfterAFlingFindsTheCameraWhereTheGlideEnded) {
  struct Case {
    const char* what;
    const char* start;
  } cases[] = {{"mid-row", "@SectionsContainer/Library"}, {"stopped at the row's end", "160"}};
  for (const Screen& s : kScreens) {
    for (const Case& c : cases) {
      SCOPED_TRACE(s.Name() + ", " + c.what);
      Played p = Play(s, "frames 10\ncamera " + std::string(c.start) + "\nframes 2\n" + s.Flick() +
                             "dump lifted\nwait 3\ndump end\nrestart\nframes 2\ndump again\n");
      ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
      EXPECT_GT(CameraX(p, "end"), CameraX(p, "lifted") + 0.5);  // it glided on after the lift
      EXPECT_NEAR(p.dumps.at("end")["prefs"]["CAMERA_POSITION"]["float"].get<double>(), CameraX(p, "end"), 1e-4);
      EXPECT_NEAR(CameraX(p, "again"), CameraX(p, "end"), 1e-3);
    }
  }
}

TEST(TouchEndToEnd, TheViewNeverShowsPastTheEndsOfTheRow) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.Name());
    Played p = Play(s,
                    "frames 10\ncamera 1000\nframes 2\ndump right\n"
                    // A fling towards the end stops there too.
                    "camera 160\nframes 2\n" + s.Flick() + "frames 6\n" + s.Flick() + "wait 2\ndump flung\n" +
                    "camera -50\nframes 2\ndump left\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    const double rowRight = X(p.Object("right", "SectionsContainer/Garden")) + kHalfSection;
    const double rowLeft = X(p.Object("left", "SectionsContainer/Classroom")) - kHalfSection;
    EXPECT_NEAR(CameraX(p, "right") + s.HalfWidth(), rowRight, 0.01);
    EXPECT_NEAR(CameraX(p, "flung"), CameraX(p, "right"), 1e-3);
    EXPECT_GE(CameraX(p, "left") - s.HalfWidth(), rowLeft - 0.01);
  }
}

// On every shape of screen, a phone held upright too, both ends of the row come on
// screen: the view's edge meets the row's end and goes no further.
TEST(TouchEndToEnd, BothEndsOfTheRowComeOnScreenAtEveryAspect) {
  const Screen screens[] = {{1080, 1920, 400}, {2048, 1536, 264}, {1920, 1080, 160}, {2520, 1080, 400}};
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.Name());
    Played p = Play(s, "frames 10\ncamera -1000\nframes 2\ndump left\ncamera 1000\nframes 2\ndump right\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    for (const char* end : {"left", "right"}) {
      SCOPED_TRACE(end);
      const json& view = p.dumps.at(end)["camera"]["view"];
      ASSERT_TRUE(view.is_array()) << p.dumps.at(end)["camera"];
      const double rowLeft = X(p.Object(end, "SectionsContainer/Classroom")) - kHalfSection;
      const double rowRight = X(p.Object(end, "SectionsContainer/Garden")) + kHalfSection;
      const double viewLeft = view[0].get<double>(), viewRight = viewLeft + view[2].get<double>();
      EXPECT_NEAR(view[2].get<double>(), 2 * s.HalfWidth(), 1e-3);
      if (std::string(end) == "left")
        EXPECT_NEAR(viewLeft, rowLeft, 0.01);
      else
        EXPECT_NEAR(viewRight, rowRight, 0.01);
    }
  }
}

TEST(TouchEndToEnd, APropLetGoPastTheLastFloorLandsInTheLastRoom) {
  const std::string apple = "SectionsContainer/Farm/Layer1/Apple";
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.Name());
    // Taken by its left side, the apple hangs right of the finger at the screen's edge.
    const std::string edge = std::to_string(s.width - 2) + "," + std::to_string(std::lround(s.height * 0.75));
    // The edge scroll stops a little short of the end; a fling would not.
    Played p = Play(s, "frames 10\ncamera @" + apple + "\nframes 2\ndown 0 @" + apple + "+-0.25,0\nmove 0 " + edge +
                           " frames 10\nhold 0 60\ncamera 1000\nmove 0 " + std::to_string(s.width - 1) + "," +
                           std::to_string(std::lround(s.height * 0.75)) + " frames 1\ndump held\nup 0\nwait 2\n"
                           "dump landed\nrestart\nframes 10\ndump again\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    const double rowRight = X(p.Object("held", "SectionsContainer/Garden")) + kHalfSection;
    EXPECT_GT(X(p.Object("held", "Apple")), rowRight);  // in the finger, over nothing
    for (const char* dump : {"landed", "again"}) {
      SCOPED_TRACE(dump);
      const json& landed = p.Object(dump, "SectionsContainer/Garden/Layer1/Apple");
      EXPECT_LT(X(landed), rowRight);
      // On the back of the garden's floor (its top edge at y -4.325), where it fell on it.
      EXPECT_GT(Y(landed), -4.4);
      EXPECT_LT(Y(landed), -3.9);
      EXPECT_EQ(landed.value("tag", ""), "TAG_OBJECT_MOVABLE");
    }
  }
}

// A child carried by its right side to the row's left end, a book in its left hand: it
// lands whole inside the row, the book too, and stays there after a restart.
TEST(TouchEndToEnd, AChildLetGoAtTheEndOfTheRowLandsWithWhatItHoldsInsideTheRow) {
  const std::string child = kClassroom + "Child3";
  for (const Screen& s : {Screen{1080, 1920, 400}, Screen{1280, 720, 160}}) {
    SCOPED_TRACE(s.Name());
    // Child3 stands 7.4 right of the Classroom's middle: the finger ends 0.13 inside the row.
    Played p = Play(s, "frames 10\ncamera -1000\nframes 2\ndown 0 @" + child + "+0.6,0.5\nmove 0 @Child3"
                           "+-17.5,0.5 frames 20\nhold 0 5\nup 0\nwait 3\ndump landed\nrestart\nframes 10\ndump again\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    const double rowLeft = X(p.Object("landed", "SectionsContainer/Classroom")) - kHalfSection;
    for (const char* dump : {"landed", "again"}) {
      SCOPED_TRACE(dump);
      const json& landed = p.Object(dump, child);
      EXPECT_LT(X(landed), rowLeft + 1.5);  // it was carried there
      EXPECT_GE(X(landed) - 0.7, rowLeft - 0.01);
      EXPECT_GE(X(p.Object(dump, child + "/NAME_HAND_LEFT/Book")), rowLeft);
    }
  }
}

TEST(TouchEndToEnd, ASavedCameraXOutsideTheRowStartsTheCameraWithinIt) {
  const Screen s = kScreens[1];
  const double right = 180.82 + kHalfSection - s.HalfWidth();  // the garden's right edge, less the half view
  struct Case {
    float saved;
    double start;
    bool logged;
  } cases[] = {
      {NAN, 0, true}, {INFINITY, right, true}, {-INFINITY, 0, true}, {-5, 0, true}, {500, right, true},
      {50, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    e2e::TempDir dir;
    {
      engine::PrefStore store(dir.path());
      engine::PlayerPrefs::Bind(&store);
      game::PlayerPrefsUtils::SetCAMERA_POSITION(c.saved);
      engine::PlayerPrefs::Bind(nullptr);
    }
    Played p = e2e::PlayMain(dir, "frames 2\ndump start\n", s.Args());
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    ASSERT_TRUE(p.dumps["start"]["camera"]["x"].is_number()) << p.dumps["start"]["camera"];
    EXPECT_NEAR(CameraX(p, "start"), c.start, 0.01);
    EXPECT_EQ(p.run.log.find("camera: the saved x") != std::string::npos, c.logged) << p.run.log;
  }
}

TEST(TouchEndToEnd, AnyFingerThatCarriesSomethingToAnEdgeScrollsTheRow) {
  struct Case {
    const char* what;
    const char* camera;
    const char* still;    // what finger 1 holds mid-screen
    const char* carried;  // what finger 0 carries into the edge band
    double edgeX;         // the band, as a fraction of the screen width
    double direction;
  } cases[] = {
      {"right", "0", "ToyDuck", "WateringCan", 0.98, 1},
      {"left", "@SectionsContainer/Library", "TeddyBear", "SectionsContainer/Library/Layer1/LibraryObjectHolder/Banana",
       0.02, -1},
  };
  const Screen s = kScreens[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Played p = Play(s, std::string("frames 10\ncamera ") + c.camera + "\nframes 2\ndump start\n" +
                           "down 1 @" + c.still + "\nmove 1 @" + c.still + "+0.5,1 frames 5\n" +
                           "down 0 @" + c.carried + "\nmove 0 " + s.At(c.edgeX, 0.6) + " frames 10\n" +
                           "hold 0 60\ndump scrolled\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    EXPECT_GT((CameraX(p, "scrolled") - CameraX(p, "start")) * c.direction, 5);
  }
}

TEST(TouchEndToEnd, ASlowSwipeKeepsTheWorldUnderTheFinger) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.Name());
    Played p = Play(s, "frames 10\ncamera @SectionsContainer/Library\nframes 2\ndump start\ndown 0 " + s.At(0.75, 0.2) +
                           "\nmove 0 " + s.At(0.75, 0.2, -300) + " frames 30\nhold 0 5\nup 0\nframes 30\ndump end\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    // 300 pixels to the left: the view moves as far to the right, in that screen's units.
    EXPECT_NEAR((CameraX(p, "end") - CameraX(p, "start")) * s.PixelsPerUnit(), 300, 0.5);
  }
}

TEST(TouchEndToEnd, AfterAGlideStoppedByATouchShortSwipesNeedTheFullDistanceAgain) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.Name());
    Played p = Play(s, "frames 10\ncamera @SectionsContainer/Library\nframes 2\n"
                       // A fling, stopped by a touch that lifts where it came down.
                       + s.Flick() + "frames 5\ndown 0 " + s.At(0.5, 0.2) + "\nup 0\nframes 30\ndump before\n"
                       // A fast 30-pixel swipe: out 60 pixels, back 30 as it lifts.
                       "down 0 " + s.At(0.75, 0.2) + "\nmove 0 " + s.At(0.75, 0.2, 60) + " frames 1\nup 0 " +
                       s.At(0.75, 0.2, 30) + "\nframes 40\ndump end\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    EXPECT_NEAR(CameraX(p, "end"), CameraX(p, "before") - 60 / s.PixelsPerUnit(), 1e-3);  // dragged, no fling
  }
}

TEST(TouchEndToEnd, ATouchBesideASmallThingTakesItAndEmptySpaceStillSwipes) {
  const std::string shelfApple = kClassroom + "Shelf/Apple";
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.Name());
    const double near = s.Units(4), far = s.Units(6);
    Played p = Play(
        s, "frames 10\n"
           // 4 mm left of the shelf apple's edge (it is 0.6 wide): the finger takes it.
           "down 0 @" + shelfApple + Plus(-0.3 - near, 0) + "\nmove 0 " + s.Pixel(-10, -1) +
           " frames 5\ndump carried\nup 0\nframes 30\n"
           // 4 mm right of the light switch's edge (0.64 wide): a tap switches it on.
           "tap @LightSwitch" + Plus(0.32 + near, 0) + "\nwait 0.5\ndump tapped\n"
           // 6 mm right of the duck's edge (0.72 wide), over the empty floor: a swipe.
           "camera 5\nframes 2\ndown 0 @ToyDuck" + Plus(0.36 + far, 0) + "\nmove 0 @ToyDuck" + Plus(0.36 + far + 200 / s.PixelsPerUnit(), 0) +
           " frames 20\nhold 0 5\nup 0\nframes 30\ndump swiped\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    EXPECT_EQ(p.Object("carried", "Apple").value("tag", ""), "TAG_OBJECT_MOVING");  // off the shelf, in the finger
    EXPECT_TRUE(LightOn(p, "tapped", kClassroom + "LightSwitch"));
    EXPECT_NEAR((CameraX(p, "swiped") - 5) * s.PixelsPerUnit(), -200, 0.5);
  }
}

}  // namespace

// Two fingers on one thing. A second finger takes a carried child too, and the child goes
// only with the last finger that carries it, whichever lifts or is cancelled first: till
// then it neither falls nor is saved, and where it comes to rest is where a restart puts
// it. A second finger on a carried prop takes nothing, so the prop goes with its finger.
TEST(TouchEndToEnd, TwoFingersOnOneThingLetItGoOnlyWithTheLastThatCarriesIt) {
  struct Case {
    const char* what;
    const char* object;
    const char* records;
    int firstOff;      // the finger that ends first
    const char* ends;  // how: "up" or "cancel"
    bool stillCarried;
  } cases[] = {
      {"child, the second finger lifts", "Child3", "CHARACTER_OBJECTS", 1, "up", true},
      {"child, the first finger lifts", "Child3", "CHARACTER_OBJECTS", 0, "up", true},
      {"child, the first finger is cancelled", "Child3", "CHARACTER_OBJECTS", 0, "cancel", true},
      {"child, the second finger is cancelled", "Child3", "CHARACTER_OBJECTS", 1, "cancel", true},
      {"prop, the second finger lifts", "ToyDuck", "MOVABLE_OBJECTS", 1, "up", true},
      {"prop, the second finger is cancelled", "ToyDuck", "MOVABLE_OBJECTS", 1, "cancel", true},
      {"prop, its finger lifts", "ToyDuck", "MOVABLE_OBJECTS", 0, "up", false},
  };
  const Screen s = kScreens[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string o = std::string("@") + c.object;
    const std::string first = std::to_string(c.firstOff), last = std::to_string(1 - c.firstOff);
    // The second finger holds it just over the floor, where a fall would land at once.
    Played p = Play(s, "frames 10\ndump start\n"
                       "down 0 " + o + "\nmove 0 " + o + "+0.5,0.3 frames 5\n"
                       "down 1 " + o + "\nmove 1 " + o + "+0.3,-2 frames 5\n" +
                       c.ends + " " + first + "\nframes 2\ndump lifted\nhold " + last + " 60\ndump after\n"
                       "move " + last + " " + o + "+0.2,-1 frames 5\nup " + last + "\nwait 2\ndump rest\n"
                       "restart\nframes 10\ndump again\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    const json* start = e2e::FindNamed(p.dumps.at("start"), c.object);
    ASSERT_NE(start, nullptr);
    const std::string id = start->value("id", "");
    const json* after = e2e::FindNamed(p.dumps.at("after"), c.object);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ((*after)["parent"].is_null(), c.stillCarried);
    if (c.stillCarried) {
      const json* lifted = e2e::FindNamed(p.dumps.at("lifted"), c.object);
      ASSERT_NE(lifted, nullptr);
      EXPECT_NEAR(X(*after), X(*lifted), 1e-4);  // held still, not falling
      EXPECT_NEAR(Y(*after), Y(*lifted), 1e-4);
      EXPECT_EQ(e2e::SavedRecord(p.dumps.at("after"), c.records, id), e2e::SavedRecord(p.dumps.at("start"), c.records, id));
    }
    const json* rest = e2e::FindNamed(p.dumps.at("rest"), c.object);
    const json* again = e2e::FindNamed(p.dumps.at("again"), c.object);
    ASSERT_NE(rest, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(e2e::RestsAsRecorded(p.dumps.at("rest"), c.records, *rest), "");
    EXPECT_EQ((*again)["path"], (*rest)["path"]);
    EXPECT_NEAR(X(*again), X(*rest), 1e-3);
    EXPECT_NEAR(Y(*again), Y(*rest), 1e-3);
  }
}

// A finger that takes a prop and stays still in the edge band scrolls the row, and the prop
// goes with it: let go, it lands where the finger is, not back on what it rested on, now
// far off, where it would hang in the air.
TEST(TouchEndToEnd, APropHeldStillWhileTheRowScrollsLandsWhereTheFingerLetsGo) {
  struct Case {
    const char* what;
    const char* prop;  // its path, under what it rests on
  } cases[] = {
      {"on a plate", "SectionsContainer/Classroom/Layer1/Table/Plate/Apple"},
      {"on a holder", "SectionsContainer/Library/Layer1/LibraryObjectHolder/Banana"},
  };
  const Screen s = kScreens[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The camera this far right of the prop puts it in the left edge band.
    Played p = Play(s, std::string("frames 10\ncamera @") + c.prop + Plus(12.3, 0) + "\nframes 2\ndump start\n" +
                           "down 0 @" + c.prop + "\nhold 0 60\ndump held\nup 0\nwait 2\ndump landed\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    const json& start = p.Object("start", c.prop);
    auto byId = [&](const std::string& dump) -> const json* {
      for (const json& o : p.dumps.at(dump)["objects"])
        if (o.value("id", json()) == start["id"]) return &o;
      return nullptr;
    };
    const json* held = byId("held");
    const json* landed = byId("landed");
    ASSERT_NE(held, nullptr);
    ASSERT_NE(landed, nullptr);
    ASSERT_LT(X(*held), X(start) - 5);  // carried off by the scroll
    EXPECT_NE((*landed)["parent"], start["parent"]);
    EXPECT_NEAR(X(*landed), X(*held), 0.5);
    EXPECT_LT(Y(*landed), Y(*held));  // fell onto what is under the finger
    EXPECT_EQ(landed->value("tag", ""), "TAG_OBJECT_MOVABLE");
    EXPECT_EQ(e2e::RestsAsRecorded(p.dumps.at("landed"), "MOVABLE_OBJECTS", *landed), "");
  }
}

// A prop taken off a plate and held still while another finger carries the plate away
// and lets it go: lifted, the prop is let go where it is and lands on the floor under
// it. Put back on the plate, it hung where it was, far from the plate, and fell with it
// below every floor.
TEST(TouchEndToEnd, APropHeldStillWhileItsPlateIsCarriedOffLandsWhereItIs) {
  const std::string plate = "SectionsContainer/Classroom/Layer2/FruitPlate";
  const std::string banana = plate + "/FruitBanana";
  Played p = Play(kScreens[1], "frames 10\ncamera @SectionsContainer/Classroom\nframes 2\ndump start\ndown 0 @" + banana +
                                   "\ndown 1 @" + plate + Plus(0.5, -0.05) + "\nmove 1 @SectionsContainer/Classroom" + Plus(3, 1) +
                                   " frames 10\nup 1\nwait 1.5\nup 0\nwait 2\ndump landed\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const json& start = p.Object("start", banana);
  const json& plateStart = p.Object("start", plate);
  const json* landed = nullptr;
  const json* plateLanded = nullptr;
  for (const json& o : p.dumps.at("landed")["objects"]) {
    if (o.value("id", json()) == start["id"]) landed = &o;
    if (o.value("id", json()) == plateStart["id"]) plateLanded = &o;
  }
  ASSERT_NE(landed, nullptr);
  ASSERT_NE(plateLanded, nullptr);
  ASSERT_GT(X(*plateLanded), X(plateStart) + 5);  // the other finger took the plate away
  EXPECT_NE((*landed)["parent"], (*plateLanded)["path"]);
  EXPECT_NEAR(X(*landed), X(start), 0.5);
  EXPECT_GT(Y(*landed), Y(start) - 1.5);  // on the floor under it
  EXPECT_EQ(landed->value("tag", ""), "TAG_OBJECT_MOVABLE");
  EXPECT_EQ(e2e::RestsAsRecorded(p.dumps.at("landed"), "MOVABLE_OBJECTS", *landed), "");
}
