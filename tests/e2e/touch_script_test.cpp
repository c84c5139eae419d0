// Touch behaviour through headless scripts on the touch fixture (tests/data/touch).
//
// The fixture's camera (orthographic size 5) shows 108 pixels per unit on a 1920 x 1080
// screen: world (x, y) is at screen (960 + 108 (x - camera x), 540 - 108 y). Apple
// (-4, 0) is at (528, 540), Pear (4, 0) at (1392, 540), Kid (-4, 3) at (528, 216), Bead
// (0, -3) at (960, 864), Top over Under at (6, -3), i.e. (1608, 864). Screen row y 60 is
// empty space. The edge bands are x > 1745.45 and x < 174.55. At 160 dpi the screen is
// 12 inches wide: the lift is 1 unit. A swipe drags the view 108 pixels a unit, so the
// world under the finger stays under it.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

const std::string kFixture = std::string(SCHOOL_TEST_DATA) + "/touch";
constexpr double kSwipeUnits = 108;  // pixels per world unit of a swipe: the screen's
// The right edge of the fifth section, 20.47 * 4.5, less the half view width 16 / 9 * 5:
// the fixture camera's right limit.
constexpr double kRightLimit = 20.47 * 4.5 - 16.0 / 9.0 * 5.0;
// The fixture's row starts at x -10.235, not lined up with the screen: the view goes that far.
constexpr double kLeftLimit = -20.47 / 2 + 16.0 / 9.0 * 5.0;

struct Played {
  e2e::Run run;
  std::map<std::string, nlohmann::json> dumps;
  double CameraX(const std::string& dump) const { return dumps.at(dump)["camera"]["x"].get<double>(); }
  const nlohmann::json& Object(const std::string& dump, const std::string& name) const {
    for (const auto& o : dumps.at(dump)["objects"])
      if (o["name"] == name) return o;
    static const nlohmann::json none;
    ADD_FAILURE() << "no object " << name << " in " << dump;
    return none;
  }
  double X(const std::string& dump, const std::string& name) const {
    return Object(dump, name)["worldPosition"][0].get<double>();
  }
  double Y(const std::string& dump, const std::string& name) const {
    return Object(dump, name)["worldPosition"][1].get<double>();
  }
  std::string Tag(const std::string& dump, const std::string& name) const {
    return Object(dump, name)["tag"].get<std::string>();
  }
  // The saved camera x, or NAN when the key is absent.
  double SavedCameraX(const std::string& dump) const {
    const auto& prefs = dumps.at(dump)["prefs"];
    return prefs.contains("CAMERA_POSITION") ? prefs["CAMERA_POSITION"]["float"].get<double>() : NAN;
  }
};

// Plays the script on the fixture; "dump NAME" lines write dumps read back by NAME.
Played Play(const std::string& script, std::vector<std::string> args = {}) {
  e2e::TempDir dir;
  std::vector<std::string> names;
  static const std::regex kDump(R"(dump (\w+))");
  std::string text = std::regex_replace(script, kDump, "dump " + dir.path() + "/$1.json");
  for (std::sregex_iterator it(script.begin(), script.end(), kDump), end; it != end; ++it)
    names.push_back((*it)[1]);
  dir.Write("play.txt", text);
  args.insert(args.begin(), {"--scene", "Touch", "--script", dir.File("play.txt")});
  Played p;
  p.run = e2e::RunGame(dir.path(), args, kFixture);
  for (const std::string& n : names) p.dumps[n] = e2e::ReadJson(dir.File(n + ".json"));
  return p;
}

TEST(TouchScript, TwoFingersCarryTwoPropsAtOnce) {
  Played p = Play(
      "frames 1\n"
      "down 0 528,540\n"
      "down 1 1392,540\n"
      "move 0 528,756 frames 6\n"  // two units down
      "move 1 1392,324 frames 6\n"  // two units up
      "dump held\n"
      "up 0\n"
      "up 1\n"
      "frames 10\n"
      "dump after\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  // Each finger holds its own prop, one unit above the finger.
  EXPECT_EQ(p.Tag("held", "Apple"), "TAG_OBJECT_MOVING");
  EXPECT_EQ(p.Tag("held", "Pear"), "TAG_OBJECT_MOVING");
  EXPECT_NEAR(p.X("held", "Apple"), -4, 1e-3);
  EXPECT_NEAR(p.Y("held", "Apple"), -1, 1e-3);
  EXPECT_NEAR(p.X("held", "Pear"), 4, 1e-3);
  EXPECT_NEAR(p.Y("held", "Pear"), 3, 1e-3);
  EXPECT_NEAR(p.CameraX("held"), 0, 1e-6);  // fingers that hold something never swipe
  EXPECT_EQ(p.Tag("after", "Apple"), "TAG_OBJECT_MOVABLE");
  EXPECT_EQ(p.Tag("after", "Pear"), "TAG_OBJECT_MOVABLE");
}

TEST(TouchScript, ASecondFingerOnAHeldPropGetsNothing) {
  Played p = Play(
      "frames 1\n"
      "down 0 528,540\n"
      "hold 0 3\n"            // Apple held where it was, at (-4, 0)
      "down 1 528,540\n"
      "move 1 960,540 frames 5\n"
      "dump d\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_NEAR(p.X("d", "Apple") - p.CameraX("d"), -4, 1e-3);  // still under finger 0
  EXPECT_NEAR(p.Y("d", "Apple"), 0, 1e-3);
}

TEST(TouchScript, TheLiftDependsOnThePhysicalScreenWidth) {
  struct Case {
    const char* width;
    const char* dpi;
    double lift;
  } cases[] = {
      {"832", "160", 3},   // 5.2 inches
      {"1104", "160", 2},  // 6.9 inches
      {"1120", "160", 1},  // 7.0 inches
      {"1920", "0", 1},    // a screen that reports no density
  };
  for (const Case& c : cases) {
    Played p = Play("frames 1\ndown 0 @Bead\nmove 0 @Bead+0.5,0 frames 1\nhold 0 1\ndump d\n",
                    {"--width", c.width, "--dpi", c.dpi});
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    EXPECT_NEAR(p.Y("d", "Bead"), -3 + c.lift, 1e-3) << c.width << " pixels at " << c.dpi << " dpi";
    EXPECT_NEAR(p.X("d", "Bead"), 0.5, 1e-3);
  }
}

TEST(TouchScript, EdgeBandsScrollTheCameraOnlyForFreelyMovingObjects) {
  struct Case {
    const char* name;
    const char* at;
    const char* y;
    bool scrolls;
  } cases[] = {
      {"Apple", "528,540", "540", true},  // a free prop
      {"Kid", "528,216", "216", true},    // a character
      {"Bead", "960,864", "864", false},  // a limited-position prop
  };
  for (const Case& c : cases) {
    std::string y = c.y;
    Played p = Play(std::string("frames 1\n") + "down 0 " + c.at + "\n" +
                    "move 0 1900," + y + " frames 10\n"
                    "hold 0 60\n"
                    "dump right\n"
                    "move 0 20," + y + " frames 10\n"
                    "hold 0 90\n"
                    "dump left\n"
                    "up 0\n"
                    "frames 30\n"
                    "dump end\n");
    ASSERT_EQ(p.run.exitCode, 0) << c.name << "\n" << p.run.log;
    if (c.scrolls) {
      EXPECT_GT(p.CameraX("right"), 5) << c.name;
      EXPECT_LT(p.CameraX("left"), p.CameraX("right") - 5) << c.name;
      // The object stays under the finger while the view scrolls.
      EXPECT_NEAR(p.X("left", c.name) - p.CameraX("left"), (20 - 960) / 108.0, 1e-3) << c.name;
      // A release clears the flags: the camera stops where it was.
      EXPECT_NEAR(p.CameraX("end"), p.CameraX("left"), 0.5) << c.name;
    } else {
      EXPECT_NEAR(p.CameraX("right"), 0, 1e-6) << c.name;
      EXPECT_NEAR(p.CameraX("left"), 0, 1e-6) << c.name;
    }
  }
}

// x after n steps of the OutQuad glide from `from` to `to` over 20 frames (1/3 s).
double Glide(double from, double to, int n) {
  double t = n >= 20 ? 1.0 : n / 20.0;
  return from + (to - from) * (1 - (1 - t) * (1 - t));
}

TEST(TouchScript, AFastSwipeFlingsTheCameraOnWithAGlide) {
  // 270 pixels in 9 moved frames (0.15 s), the last 30 with the lift: a 300-pixel swipe
  // to the left that flings 300 / (0.2 * 100) = 15 units to the right over 15 / 45 s.
  Played p = Play(
      "frames 1\n"
      "down 0 1500,60\n"
      "move 0 1230,60 frames 9\n"
      "up 0 1200,60\n"
      "dump lifted\n"
      "frames 18\n"
      "dump gliding\n"
      "frames 3\n"
      "dump end\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  double dragged = 270 / kSwipeUnits;  // the moved frames drag the view one to one
  double to = dragged + 15;
  EXPECT_NEAR(p.CameraX("lifted"), Glide(dragged, to, 1), 1e-3);  // the glide steps in its first frame
  EXPECT_NEAR(p.CameraX("gliding"), Glide(dragged, to, 19), 1e-3);
  EXPECT_LT(p.CameraX("gliding"), to - 0.02);
  EXPECT_NEAR(p.CameraX("end"), to, 1e-3);
  // Saved on the first frame without fingers, before that frame's glide step, and
  // again where the glide ends.
  EXPECT_NEAR(p.SavedCameraX("gliding"), Glide(dragged, to, 1), 1e-3);
  EXPECT_NEAR(p.SavedCameraX("end"), to, 1e-3);
}

TEST(TouchScript, ShortSwipesFlingOnlyPastTheirThreshold) {
  // Each swipe goes out 60 pixels in one moved frame and comes back with the lift, so it
  // is fast at the end; what counts is how far the lift is from where it began.
  struct Case {
    const char* what;
    const char* swipe;  // from x 1500
    double moved;       // camera x change from the moved frame
    double fling;       // camera x change from the fling
  } cases[] = {
      {"49 pixels", "move 0 1560,60 frames 1\nup 0 1549,60\n", -60 / kSwipeUnits, 0},
      {"51 pixels", "move 0 1560,60 frames 1\nup 0 1551,60\n", -60 / kSwipeUnits, -51 / 6.6666667},
      {"30 pixels", "move 0 1440,60 frames 1\nup 0 1470,60\n", 60 / kSwipeUnits, 0},
  };
  for (const Case& c : cases) {
    Played p = Play(std::string("frames 1\ncamera 40\ndown 0 1500,60\n") + c.swipe + "frames 40\ndump end\n");
    ASSERT_EQ(p.run.exitCode, 0) << c.what << "\n" << p.run.log;
    EXPECT_NEAR(p.CameraX("end"), 40 + c.moved + c.fling, 1e-3) << c.what;
  }
}

TEST(TouchScript, AThirtyPixelSwipeFlingsWhileAGlideRuns) {
  Played p = Play(
      "frames 1\n"
      "camera 40\n"
      "down 0 1500,60\n"
      "move 0 1230,60 frames 9\n"
      "up 0 1200,60\n"
      "frames 5\n"
      "down 0 1500,60\n"  // stops the glide where it is
      "dump caught\n"
      "move 0 1440,60 frames 1\n"
      "up 0 1470,60\n"
      "frames 40\n"
      "dump end\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  // The 30-pixel swipe drags 60 pixels' worth and flings 30 / ((0.05 + 1/60) * 100) = 4.5 more.
  EXPECT_NEAR(p.CameraX("end"), p.CameraX("caught") + 60 / kSwipeUnits + 4.5, 1e-3);
}

TEST(TouchScript, GlidesStopAtTheLimits) {
  struct Case {
    const char* start;
    const char* swipe;
    double end;
  } cases[] = {
      {"80", "down 0 1500,60\nmove 0 1230,60 frames 9\nup 0 1200,60\n", kRightLimit},  // towards the right end
      {"3", "down 0 400,60\nmove 0 670,60 frames 9\nup 0 700,60\n", kLeftLimit},      // towards the left end
  };
  for (const Case& c : cases) {
    Played p = Play(std::string("frames 1\ncamera ") + c.start + "\n" + c.swipe + "frames 40\ndump end\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    EXPECT_NEAR(p.CameraX("end"), c.end, 1e-3) << "from " << c.start;
  }
}

TEST(TouchScript, TheCameraCommandKeepsWithinTheLimits) {
  Played p = Play("frames 1\ncamera 500\ndump far\ncamera -5\ndump near\ncamera @Pear\ndump pear\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_NEAR(p.CameraX("far"), kRightLimit, 1e-3);  // 83.2261 for h = 8.8889
  EXPECT_NEAR(p.CameraX("near"), kLeftLimit, 1e-3);
  EXPECT_NEAR(p.CameraX("pear"), 4, 1e-3);
}

TEST(TouchScript, TheCameraXIsSavedWhenTheLastFingerLifts) {
  Played p = Play(
      "frames 1\n"
      "down 0 528,540\n"
      "down 1 1392,216\n"  // the lamp: a second finger that sets no edge flag
      "move 0 1900,540 frames 10\n"
      "hold 0 30\n"  // the camera scrolls right
      "up 0\n"
      "frames 5\n"
      "dump one\n"  // finger 1 is still down: nothing saved yet
      "up 1\n"
      "frames 1\n"
      "dump both\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_TRUE(std::isnan(p.SavedCameraX("one")));
  EXPECT_GT(p.CameraX("both"), 1);
  EXPECT_NEAR(p.SavedCameraX("both"), p.CameraX("both"), 1e-4);
}

TEST(TouchScript, AFingerIdReusedWithinATenthOfASecondIsANewTouch) {
  Played p = Play(
      "frames 1\n"
      "camera 2\n"             // Apple at screen (312, 540)
      "down 0 312,540\n"
      "move 0 960,540 frames 5\n"  // Apple to (2, 1)
      "up 0\n"
      "down 0 1200,800\n"      // the same finger id at once, well within 0.1 s
      "move 0 1300,900 frames 3\n"
      "up 0\n"
      "frames 10\n"
      "dump d\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_NEAR(p.X("d", "Apple"), 2, 1e-3);
  EXPECT_NEAR(p.Y("d", "Apple"), 1, 1e-3);
  EXPECT_EQ(p.Tag("d", "Apple"), "TAG_OBJECT_MOVABLE");
  // Over empty space the new touch swipes, from where it began.
  EXPECT_NEAR(p.CameraX("d"), 2 - 100 / kSwipeUnits, 1e-4);
}

TEST(TouchScript, AFingerPicksThePropDrawnOnTop) {
  // Under was made first; Top is drawn over it.
  Played p = Play("frames 1\ndown 0 1608,864\nmove 0 1608,756 frames 3\ndump d\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_NEAR(p.Y("d", "Top"), -1, 1e-3);
  EXPECT_NEAR(p.Y("d", "Under"), -3, 1e-3);
}

TEST(TouchScript, TouchCommandsThatCannotPlayStopTheRun) {
  struct Case {
    const char* script;
    const char* inLog;
  } cases[] = {
      {"frames 1\nmove 3 10,10\n", "line 2: finger 3 is not down"},
      {"frames 1\nup 4\n", "line 2: finger 4 is not down"},
      {"down 0 @Nobody\n", "line 1: no active object \"Nobody\""},
      {"camera 5\n", "line 1: camera: the camera has not had its first frame yet"},
  };
  for (const Case& c : cases) {
    Played p = Play(c.script);
    EXPECT_EQ(p.run.exitCode, 2) << c.script << "\n" << p.run.log;
    EXPECT_NE(p.run.log.find(c.inLog), std::string::npos) << p.run.log;
  }
}

}  // namespace
