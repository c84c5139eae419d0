// End to end: the splash, the home page, the loading panel and the back key, played
// by scripts on the headless game.

#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <filesystem>
#include <string>

#include "e2e_support.h"

namespace {

using json = nlohmann::json;

double Scale(const json& o) { return o["localScale"][0].get<double>(); }
double LocalX(const json& o) { return o["localPosition"][0].get<double>(); }
bool Active(const json& o) { return o["activeInHierarchy"].get<bool>(); }
std::string Letter(int i) { return "Canvas/Logo/Letter" + std::to_string(i); }

// The sounds of one clip the silent device started.
int Plays(const json& dump, const std::string& clip) {
  int n = 0;
  for (const json& s : dump["sounds"])
    if (s["clip"] == clip) ++n;
  return n;
}

TEST(FrontDoorEndToEnd, TheDefaultStartShowsTheSplashThenTheHomePageThenPlayLoadsTheSchool) {
  e2e::TempDir dir;
  e2e::Played p = e2e::PlayScript(dir,
                                  "wait 3.9\ndump splash\n"
                                  "wait 0.15\ndump home\n"  // about 0.1 s into the home page
                                  "wait 0.2\ndump letters\n"
                                  "wait 2\ndump title\n"
                                  "tap @PlayButton\ndump loading\n"
                                  "wait 2.4\ndump filling\n"
                                  "wait 0.2\ndump main\n",
                                  {});
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_EQ(p.dumps["splash"]["scene"], "Splash");
  EXPECT_EQ(p.Object("splash", "Canvas/Splash")["animator"]["state"], "Wave");  // "Splash" set: arrived and waving
  EXPECT_EQ(p.dumps["home"]["scene"], "HomePage");
  // The letters grow in turn, a tenth of a second apart.
  EXPECT_EQ(Scale(p.Object("home", Letter(6))), 0);
  EXPECT_GT(Scale(p.Object("letters", Letter(1))), 0);
  EXPECT_GT(Scale(p.Object("letters", Letter(2))), 0);
  EXPECT_EQ(Scale(p.Object("letters", Letter(6))), 0);
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(Scale(p.Object("title", Letter(i))), 1, 1e-4) << i;
  EXPECT_FALSE(p.Object("title", "Canvas/Logo/TitleShadow").contains("alpha"));  // faded in
  EXPECT_TRUE(Active(p.Object("loading", "Canvas/LoadingContainer")));
  EXPECT_EQ(p.dumps["filling"]["scene"], "HomePage");
  EXPECT_NEAR(p.Object("filling", "Canvas/LoadingContainer/LoadingBarFrame/LoadingBarFill")["fillAmount"].get<double>(),
              0.95, 0.05);
  EXPECT_EQ(p.dumps["main"]["scene"], "Main");
}

TEST(FrontDoorEndToEnd, TheBackKeyInTheSchoolSavesAndGoesHomeAndOnTheHomePageQuits) {
  e2e::TempDir dir;
  // The camera is put on x 30 without a finger, so only leaving the school can store it.
  e2e::Played p = e2e::PlayScript(dir,
                                  "frames 5\ncamera 30\n"
                                  "back\nframes 1\ndump home\n"
                                  "frames 5\nback\n"
                                  "frames 10\ndump never\n",
                                  {"--scene", "Main", "--dump-state", dir.File("end.json")});
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const json& home = p.dumps["home"];
  EXPECT_EQ(home["scene"], "HomePage");
  EXPECT_NEAR(home["prefs"]["CAMERA_POSITION"]["float"].get<double>(), 30, 1e-4);
  for (const char* key : {"MOVABLE_OBJECTS", "UNMOVABLE_OBJECTS", "CHARACTER_OBJECTS"}) EXPECT_TRUE(home["prefs"].contains(key));
  // The second back key quit: nothing after it played.
  EXPECT_TRUE(p.dumps["never"].is_null());
  json end = e2e::ReadJson(dir.File("end.json"));
  EXPECT_EQ(end["scene"], "HomePage");
  EXPECT_EQ(end["frame"].get<int>(), home["frame"].get<int>() + 6);

  // The school opens again where the child left the row.
  e2e::Run again = e2e::RunGame(dir.path(), {"--scene", "Main", "--frames", "3", "--dump-state", dir.File("again.json")});
  ASSERT_EQ(again.exitCode, 0) << again.log;
  EXPECT_NEAR(e2e::ReadJson(dir.File("again.json"))["camera"]["x"].get<double>(), 30, 1e-4);
}

TEST(FrontDoorEndToEnd, ResetHeldTwoSecondsErasesTheWorldAndOneNineSecondsNothing) {
  e2e::TempDir dir;
  // 114 frames are 1.9 s, 120 frames 2 s (the frame of the press counts).
  e2e::Played p = e2e::PlayScript(dir,
                                  "frames 5\ncamera 30\nback\nframes 2\ndump before\n"
                                  "down 0 @ResetButton\nhold 0 113\ndump held\nup 0\ndump lifted\n"
                                  "down 0 @ResetButton\nhold 0 59\ndump half\nhold 0 60\ndump reset\nup 0\n"
                                  "wait 1.3\ndump sliding\n"
                                  "wait 3\ndump after\n"
                                  "tap @PlayButton\nwait 2.7\ndump school\n",
                                  {"--scene", "Main"});
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const std::string ring = "Canvas/ResetButton/ResetFillRing";
  EXPECT_NEAR(p.Object("held", ring)["fillAmount"].get<double>(), 0.05, 1e-3);
  EXPECT_EQ(p.Object("lifted", ring)["fillAmount"], 1);
  EXPECT_EQ(p.dumps["lifted"]["prefs"], p.dumps["before"]["prefs"]);  // nothing erased
  EXPECT_NEAR(p.Object("half", ring)["fillAmount"].get<double>(), 0.5, 1e-3);
  EXPECT_EQ(p.dumps["reset"]["prefs"], json::parse(R"({"music": {"int": 1}, "sound": {"int": 1}})"));
  EXPECT_EQ(p.Object("reset", ring)["fillAmount"], 1);
  // The background slides a screen to the left while the play button is hidden ...
  EXPECT_LT(LocalX(p.Object("sliding", "Canvas/BackgroundLeft")), -500);
  EXPECT_TRUE(Active(p.Object("sliding", "Canvas/BackgroundRight")));
  EXPECT_NEAR(Scale(p.Object("sliding", "Canvas/PlayButton")), 0, 1e-4);
  // ... and everything is back in place after it.
  EXPECT_NEAR(LocalX(p.Object("after", "Canvas/BackgroundLeft")), 0, 1e-4);
  EXPECT_NEAR(LocalX(p.Object("after", "Canvas/BackgroundRight")), 1920, 1e-2);
  EXPECT_FALSE(Active(p.Object("after", "Canvas/BackgroundRight")));
  EXPECT_NEAR(LocalX(p.Object("after", "Canvas/Mountains")), 0, 1e-4);
  EXPECT_GT(Scale(p.Object("after", "Canvas/PlayButton")), 0.9);
  EXPECT_NEAR(Scale(p.Object("after", Letter(6))), 1, 1e-4);
  // The next start of the school is a first run: the row as built, the camera at its start.
  const json& school = p.dumps["school"];
  EXPECT_EQ(school["scene"], "Main");
  EXPECT_NEAR(school["camera"]["x"].get<double>(), 0, 1e-4);
  EXPECT_EQ(school["prefs"]["MOVABLE_OBJECTS"], p.dumps["before"]["prefs"]["MOVABLE_OBJECTS"]);
}

// The ring is drawn on every screen: on some sizes a corner of the radial fill fell a rounding
// step outside the picture and the renderer dropped the ring. Half held, yellow ring pixels
// show right of the button and none left of it.
TEST(FrontDoorEndToEnd, TheHalfEmptyResetRingIsDrawnOnEveryScreen) {
  struct Screen {
    int width, height;
  };
  for (Screen screen : {Screen{1280, 720}, Screen{1600, 900}, Screen{1920, 1080}, Screen{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
    e2e::TempDir dir;
    e2e::Played p = e2e::PlayScript(dir,
                                    "wait 1\ndown 0 @ResetButton\nhold 0 59\nscreenshot " + dir.File("ring.png") +
                                        "\ndump half\nup 0\n",
                                    {"--scene", "HomePage", "--width", std::to_string(screen.width), "--height",
                                     std::to_string(screen.height)});
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    const e2e::Picture pic = e2e::ReadPicture(dir.File("ring.png"));
    ASSERT_FALSE(pic.empty());
    // The button's centre, from its rectangle on screen.
    const json& button = p.Object("half", "Canvas/ResetButton");
    ASSERT_TRUE(button.contains("screenRect")) << button.dump();
    const json& r = button["screenRect"];
    const int cx = static_cast<int>(r[0].get<double>() + r[2].get<double>() / 2);
    const int cy = static_cast<int>(r[1].get<double>() + r[3].get<double>() / 2);
    const int reach = static_cast<int>(r[2].get<double>() * 0.7);
    int right = 0, left = 0;
    for (int y = std::max(0, cy - reach); y < std::min(pic.height, cy + reach); ++y)
      for (int x = std::max(0, cx - reach); x < std::min(pic.width, cx + reach); ++x) {
        const uint8_t* c = pic.At(x, y);
        const bool yellow = c[0] > 200 && c[1] > 160 && c[2] < 140;
        if (yellow) ++(x > cx ? right : left);
      }
    EXPECT_GT(right, 100);
    EXPECT_LT(left, right / 20);
  }
}

TEST(FrontDoorEndToEnd, MusicSwitchedOffBeforeTheResetShowsOnAndStaysPausedAndTheSettingsClose) {
  e2e::TempDir dir;
  e2e::Played p = e2e::PlayScript(dir,
                                  "frames 5\ndump start\n"
                                  "tap @SettingsButton\nwait 3.9\ndump open\nwait 0.2\ndump closed\n"
                                  "tap @SettingsButton\nwait 2\ntap @MusicButton\ndump off\n"
                                  "down 0 @ResetButton\nhold 0 125\nup 0\ndump reset\n"
                                  "wait 1.6\ndump stillOpen\nwait 0.5\ndump closedAgain\n",
                                  {"--scene", "HomePage"});
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_TRUE(p.Object("start", "HomePage")["audio"]["playing"].get<bool>());
  EXPECT_FALSE(Active(p.Object("start", "Canvas/MusicButton")));
  // Opened and left alone: closed 4 s later.
  EXPECT_TRUE(Active(p.Object("open", "Canvas/MusicButton")));
  EXPECT_EQ(p.Object("open", "Canvas/SettingsButton")["sprite"], "button_settings_pressed");
  EXPECT_FALSE(Active(p.Object("closed", "Canvas/MusicButton")));
  EXPECT_EQ(p.Object("closed", "Canvas/SettingsButton")["sprite"], "button_settings");
  // Music off: paused, the switch shows off.
  EXPECT_TRUE(p.Object("off", "HomePage")["audio"]["paused"].get<bool>());
  EXPECT_EQ(p.Object("off", "Canvas/MusicButton")["sprite"], "button_music_off");
  EXPECT_EQ(p.dumps["off"]["prefs"]["IS_MUSIC_ON"]["int"], 0);
  // After the reset the switch shows on and the store says on, but the music stays paused.
  EXPECT_EQ(p.Object("reset", "Canvas/MusicButton")["sprite"], "button_music_on");
  EXPECT_EQ(p.dumps["reset"]["prefs"]["music"]["int"], 1);
  EXPECT_TRUE(p.Object("reset", "HomePage")["audio"]["paused"].get<bool>());
  // The last switch press, not the opening, starts the 4 s (press at about 2 s, reset 2.1 s).
  EXPECT_TRUE(Active(p.Object("stillOpen", "Canvas/MusicButton")));
  EXPECT_FALSE(Active(p.Object("closedAgain", "Canvas/MusicButton")));
}

TEST(FrontDoorEndToEnd, AnEffectIsHeardInTheSchoolWithSoundOnAndNotAfterTheHomePageSwitchedItOff) {
  // The apple carried off its shelf and let go over the floor lands with its sound.
  const std::string drop =
      "frames 10\ndown 0 @SectionsContainer/Classroom/Layer1/Shelf/Apple\n"
      "move 0 @SectionsContainer/Classroom/Layer1/Table+2.9,2 frames 20\nup 0\nwait 2\ndump landed\n";
  struct Case {
    const char* what;
    std::string before;  // on the home page
    int heard;
  } cases[] = {
      {"sound on, straight into the school", "", 1},
      {"sound switched off on the home page", "frames 5\ntap @SettingsButton\ntap @SoundButton\ndump switched\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    std::string script = c.before.empty() ? drop : c.before + "tap @PlayButton\nwait 2.7\n" + drop;
    e2e::Played p = e2e::PlayScript(dir, script, {"--scene", c.before.empty() ? "Main" : "HomePage"});
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    const json& landed = p.dumps["landed"];
    EXPECT_EQ(landed["scene"], "Main");
    EXPECT_EQ(Plays(landed, "nesnedusme"), c.heard);
    EXPECT_EQ(landed["prefs"]["sound"]["int"], c.heard);
    EXPECT_EQ(landed["prefs"]["IS_SOUND_ON"]["int"], c.heard);
    if (!c.before.empty()) {
      EXPECT_EQ(p.Object("switched", "Canvas/SoundButton")["sprite"], "button_sound_off");
    }
  }
}

TEST(FrontDoorEndToEnd, ALoadingGroupFromIndexSixIsShownWithoutATrigger) {
  struct Case {
    const char* seed;
    int group;
    const char* state;
  } cases[] = {{"2", 6, "Idle"}, {"1", 2, "Wobble"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    e2e::TempDir dir;
    e2e::Played p = e2e::PlayScript(dir, "frames 5\ntap @PlayButton\nframes 30\ndump loading\n",
                                    {"--scene", "HomePage", "--seed", c.seed});
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    const std::string groups = "Canvas/LoadingContainer/LoadingGroups/LoadingGroup";
    for (int g = 0; g < 7; ++g) EXPECT_EQ(Active(p.Object("loading", groups + std::to_string(g))), g == c.group) << g;
    EXPECT_EQ(p.Object("loading", groups + std::to_string(c.group) + "/Character")["animator"]["state"], c.state);
  }
}

TEST(FrontDoorEndToEnd, PushMessagesInTheDataFolderAreLoggedBySenderAndBadFilesSkipped) {
  e2e::TempDir dir;
  std::filesystem::create_directories(dir.File("messages"));
  dir.Write("messages/1-hello.json", R"({"from": "school-news", "notification": {"title": "Hi", "body": "secret body"}})");
  dir.Write("messages/2-broken.json", "{\"from\": ");
  dir.Write("messages/3-deep.json", std::string(40, '[') + std::string(40, ']'));
  dir.Write("messages/4-sender.json", "{\"from\": \"evil\\u001b[31m\"}");
  e2e::Run run = e2e::RunGame(dir.path(), {"--scene", "HomePage", "--frames", "120"});
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_NE(run.log.find("push message received from school-news"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("secret body"), std::string::npos);
  EXPECT_NE(run.log.find("\"2-broken.json\" is not readable JSON"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("\"3-deep.json\" is not readable JSON"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("push message received from evil?[31m"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find('\x1b'), std::string::npos);
}

// The title keeps clear of the corner buttons, settings open, from a 4:3 tablet to a 20:9
// phone: on the narrower screens it shrinks.
TEST(FrontDoorEndToEnd, TheTitleKeepsClearOfTheButtonsAtEveryLandscapeAspect) {
  struct Screen {
    int width, height;
  };
  for (const Screen screen : {Screen{1440, 1080}, Screen{1680, 1050}, Screen{1920, 1080}, Screen{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    e2e::TempDir dir;
    e2e::Played p = e2e::PlayScript(dir, "wait 2.5\ntap @SettingsButton\nframes 5\ndump open\n",
                                    {"--scene", "HomePage", "--width", std::to_string(screen.width), "--height",
                                     std::to_string(screen.height)});
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    auto rect = [&](const std::string& path) {
      const json& r = p.Object("open", path)["screenRect"];
      return std::array<double, 4>{r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
    };
    for (const char* button : {"ResetButton/ResetFillRing", "SettingsButton", "MusicButton", "SoundButton",
                               "LostAndFoundBox/LostAndFoundFillRing"}) {
      const auto b = rect(std::string("Canvas/") + button);
      for (int i = 1; i <= 6; ++i) {
        const auto l = rect(Letter(i));
        const bool apart = l[0] + l[2] <= b[0] || b[0] + b[2] <= l[0] || l[1] + l[3] <= b[1] || b[1] + b[3] <= l[1];
        EXPECT_TRUE(apart) << "letter " << i << " and " << button;
      }
    }
  }
}

}  // namespace
