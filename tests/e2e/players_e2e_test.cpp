// End to end: the players of the home page, each playing a world of their own that
// comes back after the game is closed and opened again.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "e2e_support.h"

namespace {

using nlohmann::json;

const std::string kApple = "SectionsContainer/Classroom/Layer1/Shelf/Apple";
const std::string kPlayers = "Canvas/Players/Player";

// The game's files in the data folder (not the log, nor the script and its dumps).
std::set<std::string> Files(const e2e::TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "school.log" && name != "play.txt" && entry.path().extension() != ".json") names.insert(name);
  }
  return names;
}

// Script lines: from the home page, play the school (as player `player` when given),
// in it once the loading is over.
std::string Play(int player = 0) {
  return (player ? "tap @Player" + std::to_string(player) + "\n" : std::string()) + "tap @PlayButton\nwait 3\nframes 5\n";
}

// The dump of the home page says `player` plays and shows the ring on that picture alone.
void ExpectChosen(const e2e::Played& p, const std::string& dump, int player) {
  EXPECT_EQ(p.dumps.at(dump)["player"], player) << dump;
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(p.Object(dump, kPlayers + std::to_string(i) + "/ChosenRing")["activeInHierarchy"].get<bool>(), i == player)
        << dump << ": the ring of player " << i;
}

TEST(PlayersEndToEnd, AWorldNobodyChoosesForStaysTheFirstPlayersFileAlone) {
  e2e::TempDir dir;
  e2e::Played p = e2e::PlayScript(dir, "frames 5\ndump home\n" + Play() + "dump main\n",
                                  {"--scene", "HomePage"});
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  ExpectChosen(p, "home", 1);
  EXPECT_EQ(p.dumps["main"]["scene"], "Main");
  EXPECT_TRUE(p.dumps["main"]["prefs"].contains("MOVABLE_OBJECTS"));
  EXPECT_EQ(Files(dir), (std::set<std::string>{"prefs.sqlite3"}));
}

TEST(PlayersEndToEnd, TwoPlayersPlayTwoWorldsAndEachComesBackToTheirOwnAfterARestart) {
  e2e::TempDir dir;
  // Player 2 throws the shelf apple in the bin; player 1 leaves the camera at x 30.
  e2e::Played p = e2e::PlayScript(dir,
                                  "frames 5\n"
                                  "tap @Player2\nframes 15\ndump chosen\n" +
                                  Play() + "dump p2\n"
                                  "down 0 @" + kApple + "\n"
                                  "move 0 @SectionsContainer/Classroom/Layer1/GarbageBin frames 20\n"
                                  "hold 0 40\nup 0\nwait 1.5\n"
                                  "back\nframes 5\n" +
                                  Play(1) + "dump p1\n"
                                  "camera 30\nback\nframes 5\n"
                                  "restart\nframes 5\ndump reopened\n" +
                                  Play() + "dump p1again\n"
                                  "back\nframes 5\n" +
                                  Play(2) + "dump p2again\n",
                                  {"--scene", "HomePage"});
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  ExpectChosen(p, "chosen", 2);
  EXPECT_NEAR(p.Object("chosen", kPlayers + "2")["localScale"][0].get<double>(), 1.15, 1e-3);
  EXPECT_NEAR(p.Object("chosen", kPlayers + "1")["localScale"][0].get<double>(), 1, 1e-3);

  EXPECT_EQ(p.dumps["p2"]["player"], 2);
  EXPECT_TRUE(p.Object("p2", kApple)["activeInHierarchy"].get<bool>());
  // Player 1's world never saw the apple thrown away.
  EXPECT_EQ(p.dumps["p1"]["player"], 1);
  EXPECT_TRUE(p.Object("p1", kApple)["activeInHierarchy"].get<bool>());

  // Opened again, the game comes back with the player who played last, in their world.
  EXPECT_EQ(p.dumps["reopened"]["scene"], "HomePage");
  ExpectChosen(p, "reopened", 1);
  EXPECT_NEAR(p.dumps["p1again"]["prefs"]["CAMERA_POSITION"]["float"].get<double>(), 30, 1e-3);
  EXPECT_NEAR(p.dumps["p1again"]["camera"]["x"].get<double>(), 30, 0.5);
  EXPECT_TRUE(p.Object("p1again", kApple)["activeInHierarchy"].get<bool>());
  // And player 2's apple is still in the bin, the camera where player 2 left it.
  EXPECT_EQ(p.dumps["p2again"]["player"], 2);
  EXPECT_FALSE(p.Object("p2again", kApple)["activeInHierarchy"].get<bool>());
  EXPECT_LT(p.dumps["p2again"]["camera"]["x"].get<double>(), 20);

  std::set<std::string> files = Files(dir);
  EXPECT_TRUE(files.count("prefs.sqlite3") && files.count("prefs-2.sqlite3") && files.count("player"));
  EXPECT_FALSE(files.count("prefs-3.sqlite3") || files.count("prefs-4.sqlite3"));
}

TEST(PlayersEndToEnd, TheResetErasesOnlyTheChosenPlayersWorld) {
  e2e::TempDir dir;
  // Both players have a world with the camera stored; player 2 is chosen and reset.
  e2e::Played p = e2e::PlayScript(dir,
                                  "frames 5\n" + Play() + "camera 30\nback\nframes 5\n" + Play(2) + "camera 40\nback\nframes 5\n"
                                  "dump before\n"
                                  "down 0 @ResetButton\nhold 0 125\nup 0\nframes 5\ndump reset\n"
                                  "wait 6\ntap @Player1\nframes 2\ndump first\n",  // after the reset's slide
                                  {"--scene", "HomePage"});
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_NEAR(p.dumps["before"]["prefs"]["CAMERA_POSITION"]["float"].get<double>(), 40, 1e-3);
  EXPECT_EQ(p.dumps["reset"]["player"], 2);
  EXPECT_EQ(p.dumps["reset"]["prefs"], (json{{"music", {{"int", 1}}}, {"sound", {{"int", 1}}}}));
  EXPECT_EQ(p.dumps["first"]["player"], 1);
  EXPECT_NEAR(p.dumps["first"]["prefs"]["CAMERA_POSITION"]["float"].get<double>(), 30, 1e-3);
  EXPECT_TRUE(p.dumps["first"]["prefs"].contains("MOVABLE_OBJECTS"));
}

TEST(PlayersEndToEnd, APlayerIsNotChosenWhileTheResetIsHeld) {
  e2e::TempDir dir;
  e2e::Played p = e2e::PlayScript(dir,
                                  "frames 5\ndown 0 @ResetButton\nhold 0 30\n"
                                  "tap @Player3\nframes 2\ndump held\nup 0\n"
                                  "tap @Player3\nframes 2\ndump free\n",
                                  {"--scene", "HomePage"});
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  ExpectChosen(p, "held", 1);
  ExpectChosen(p, "free", 3);
}

TEST(PlayersEndToEnd, TheChoiceFileAndThePlayerOptionPickTheWorld) {
  e2e::TempDir dir;
  struct Case {
    const char* what;
    std::string file;  // the "player" file's text, "" for none
    std::vector<std::string> args;
    int player;
  };
  const Case cases[] = {
      {"no file", "", {}, 1},
      {"a remembered player", "3\n", {}, 3},
      {"the option over the file", "3\n", {"--player", "4"}, 4},
      {"a number out of range", "7\n", {}, 1},
      {"text that is no number", "dog", {}, 1},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.File("player"));
    if (!c.file.empty()) dir.Write("player", c.file);
    std::vector<std::string> args = {"--scene", "HomePage", "--frames", "2", "--dump-state", dir.File("d.json")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    e2e::Run run = e2e::RunGame(dir.path(), args);
    ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.log;
    EXPECT_EQ(e2e::ReadJson(dir.File("d.json"))["player"], c.player) << c.what;
  }
  e2e::Run bad = e2e::RunGame(dir.path(), {"--player", "5", "--frames", "1"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.log.find("--player needs a player from 1 to 4"), std::string::npos) << bad.log;
}

// The settings' column covers the last picture on a 4:3 screen, and the lost-and-found box
// acts on the chosen player: the pictures are away while the settings are open.
TEST(PlayersEndToEnd, ThePicturesAreAwayWhileTheSettingsAreOpen) {
  e2e::TempDir dir;
  e2e::Played p = e2e::PlayScript(dir,
                                  "wait 2.5\ntap @SettingsButton\nframes 5\ndump open\n"
                                  "tap @SettingsButton\nframes 5\ndump closed\n",
                                  {"--scene", "HomePage", "--width", "1440", "--height", "1080"});
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_TRUE(p.Object("open", "Canvas/LostAndFoundBox")["activeInHierarchy"].get<bool>());
  for (int i = 1; i <= 4; ++i) {
    const std::string picture = kPlayers + std::to_string(i);
    EXPECT_FALSE(p.Object("open", picture)["activeInHierarchy"].get<bool>()) << picture;
    EXPECT_TRUE(p.Object("closed", picture)["activeInHierarchy"].get<bool>()) << picture;
  }
}

}  // namespace
