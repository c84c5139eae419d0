/*
 * Runs the game as a separate process and judges it from outside: by its exit code, the text in
 * its log and the files it leaves behind. Each test works in a temporary folder of its own, which
 * holds its scripts and receives the dumps and screenshots. Plain runs go through RunGame; tests
 * that need a special environment or control of the whole command line call RunBinary with a
 * command prefix and the full arguments. The log is attached to failed checks, as it explains a
 * run that went wrong.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "e2e_support.h"

namespace {

using e2e::ReadJson;
using e2e::RunGame;

TEST(Headless, RunsFramesAndWritesTheDump) {
  e2e::TempDir dir;
  e2e::Run run = RunGame(dir.path(), {"--scene", "Main", "--frames", "10", "--dump-state", dir.File("out.json")});
  ASSERT_EQ(run.exitCode, 0) << run.log;
  nlohmann::json dump = ReadJson(dir.File("out.json"));
  ASSERT_TRUE(dump.is_object()) << run.log;
  EXPECT_EQ(dump["scene"], "Main");
  EXPECT_EQ(dump["frame"], 10);
  // Game time follows the frame count at 60 frames a second, not the real clock: 10 frames give
  // about 0.1667 however slow the machine is.
  EXPECT_NEAR(dump["time"].get<double>(), 10.0 / 60.0, 1e-6);
  EXPECT_TRUE(dump["prefs"].is_object());
  ASSERT_TRUE(dump["objects"].is_array());
  // An empty list has to stop the test here, because the next line takes element 0.
  ASSERT_FALSE(dump["objects"].empty());
  const auto& first = dump["objects"][0];
  for (const char* key : {"path", "name", "tag", "layer", "active", "activeInHierarchy", "parent", "siblingIndex",
                          "localPosition", "localEulerAngles", "localScale", "worldPosition", "id", "components"})
    EXPECT_TRUE(first.contains(key)) << key;
}

TEST(Headless, ScriptDumpsReloadsAndRestartsIntoTheSameScene) {
  e2e::TempDir dir;
  dir.Write("play.txt",
            "frames 5\n"
            "dump " + dir.File("a.json") + "\n"
            "reload\n"
            "frames 2\n"
            "dump " + dir.File("b.json") + "\n"
            "restart\n"
            "wait 0.5\n"
            "dump " + dir.File("c.json") + "\n");
  e2e::Run run = RunGame(dir.path(), {"--scene", "Main", "--script", dir.File("play.txt")});
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_EQ(ReadJson(dir.File("a.json"))["frame"], 5);
  EXPECT_EQ(ReadJson(dir.File("b.json"))["frame"], 7);  // a reload keeps the clock
  nlohmann::json c = ReadJson(dir.File("c.json"));
  EXPECT_EQ(c["scene"], "Main");
  // The wait of 0.5 s is 30 frames at 60 a second; a count carried over the restart would give 7 +
  // 30 = 37.
  EXPECT_EQ(c["frame"], 30);  // a fresh process counts from zero
}

TEST(Headless, BadInputExitsWithCodeTwo) {
  e2e::TempDir dir;
  dir.Write("bad.txt", "frames 1\nfly away\n");
  dir.Write("long_wait.txt", "wait 601\n");
  // A case needs at least one argument, since a failed check prints args[0]. inLog is matched as a
  // part of the log, so other text may surround it.
  struct Case {
    std::vector<std::string> args;
    std::string inLog;
  } cases[] = {
      {{"--no-such-flag"}, "unknown option"},
      {{"--frames", "many"}, "--frames needs a count"},
      {{"--script", dir.File("bad.txt")}, "line 2: unknown command \"fly\""},
      {{"--script", dir.File("missing.txt")}, "cannot read the script"},
      // A folder read as a script would play nothing and pass.
      {{"--script", dir.path()}, "cannot read the script " + dir.path() + ": a folder, not a file"},
      {{"--frames", "1000001"}, "--frames needs a count from 0 to 1000000, got \"1000001\""},
      {{"--script", dir.File("long_wait.txt")}, "line 1: wait needs seconds from 0 to 600"},
  };
  for (const Case& c : cases) {
    e2e::Run run = RunGame(dir.path(), c.args);
    EXPECT_EQ(run.exitCode, 2) << c.args[0] << "\n" << run.log;
    EXPECT_NE(run.log.find(c.inLog), std::string::npos) << run.log;
  }
}

// The exit codes the README promises: 0 done, 2 a bad command line or script, 1 the
// game could not run (no display for a window, a scene that does not load).
TEST(Headless, ExitCodesMatchTheReadme) {
  e2e::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/assets/scenes");
  // The file exists but its JSON stops inside an open array, so the scene is found by name and
  // fails on loading: exit code 1, where an unknown name such as Foo gives 2.
  dir.Write("assets/scenes/Broken.json", "{ \"objects\": [");
  const std::string data = dir.File("data");
  // Unsets the display variables for the child process alone, so the case that leaves out
  // --headless finds no display even when the tests run on a desktop.
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
  const std::string brokenAssets = "SCHOOL_ASSETS='" + dir.File("assets") + "'";
  struct Case {
    std::string env;
    std::vector<std::string> args;
    int code;
    const char* inLog;
  } cases[] = {
      {"", {"--help"}, 0, "usage: school"},
      {"", {"--version"}, 0, "school "},
      {"", {"--headless", "--data-dir", data, "--scene", "Main", "--frames", "2"}, 0, "scene \"Main\" started"},
      {"", {"--headless", "--data-dir", data, "--scene", "Foo", "--frames", "2"}, 2,
       "there is no scene \"Foo\" (the scenes are: HomePage, Main, Splash)"},
      {"", {"--headless", "--data-dir", data, "--scene", "../scenes/Main", "--frames", "2"}, 2, "there is no scene"},
      {"", {"--headless", "--data-dir", data}, 2, "--headless needs --frames N or --script FILE"},
      {"", {"--headless", "--data-dir", data, "--dump-state", dir.File("o.json")}, 2, "--headless needs"},
      {"", {"--width"}, 2, "--width needs a size"},
      {noDisplay, {"--data-dir", data, "--scene", "Main"}, 1, "no display to open the window on"},
      {brokenAssets, {"--headless", "--data-dir", data, "--scene", "Broken", "--frames", "2"}, 1,
       "the scene \"Broken\" did not load"},
      {"", {"--headless", "--data-dir", data, "--change-log", dir.File("no/such/folder/changes.log"), "--frames", "2"},
       1, "cannot open the change log"},
  };
  for (const Case& c : cases) {
    e2e::Run run = e2e::RunBinary(c.env, c.args);
    std::string what = c.env + " school";
    for (const std::string& a : c.args) what += " " + a;
    EXPECT_EQ(run.exitCode, c.code) << what << "\n" << run.log;
    EXPECT_NE(run.log.find(c.inLog), std::string::npos) << what << "\n" << run.log;
  }
}

// A dump or screenshot that cannot be written fails the run and never leaves a short
// file: the old one stays, or there is none.
TEST(Headless, AFailedDumpOrScreenshotFailsTheRunAndLeavesNoShortFile) {
  e2e::TempDir dir;
  const std::string data = dir.File("data");
  const std::string missing = dir.File("no/such/folder/out");
  // A file size limit stands in for a full disk: writes past 16 KB fail.
  const std::string diskFull = "sh -c 'trap \"\" XFSZ; ulimit -f 32; exec \"$0\" \"$@\"'";
  // A failing script command ends with code 2, a failing --dump-state at the end of the run with
  // 1.
  struct Case {
    const char* what;
    std::string env;
    std::string script;  // empty: none
    std::vector<std::string> args;
    int code;
    std::string file;    // the file that must not be short
    const char* inLog;
  } cases[] = {
      {"dump into a missing folder", "", "frames 1\ndump " + missing + ".json\n", {}, 2, missing + ".json",
       "dump failed"},
      {"screenshot into a missing folder", "", "frames 1\nscreenshot " + missing + ".png\n", {}, 2, missing + ".png",
       "screenshot failed"},
      {"dump on a full disk", diskFull, "frames 1\ndump " + dir.File("full.json") + "\n", {}, 2, dir.File("full.json"),
       "dump failed"},
      {"screenshot on a full disk", diskFull, "frames 1\nscreenshot " + dir.File("full.png") + "\n", {}, 2,
       dir.File("full.png"), "screenshot failed"},
      {"--dump-state on a full disk", diskFull, "", {"--frames", "1", "--dump-state", dir.File("end.json")}, 1,
       dir.File("end.json"), "the state dump"},
      {"--dump-state naming a folder", "", "", {"--frames", "1", "--dump-state", dir.path()}, 1, "", "the state dump"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Where the folder exists, an old file is put in place first, so the run has something to
    // lose. The missing folder must stay missing, so nothing is written for those cases.
    if (!c.file.empty() && std::filesystem::exists(std::filesystem::path(c.file).parent_path()))
      dir.Write(std::filesystem::path(c.file).filename().string(), "old");
    std::vector<std::string> args = {"--headless", "--data-dir", data, "--scene", "Main"};
    if (!c.script.empty()) {
      dir.Write("s.txt", c.script);
      args.insert(args.end(), {"--script", dir.File("s.txt")});
    }
    args.insert(args.end(), c.args.begin(), c.args.end());
    e2e::Run run = e2e::RunBinary(c.env, args);
    EXPECT_EQ(run.exitCode, c.code) << run.log;
    EXPECT_NE(run.log.find(c.inLog), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("cannot write"), std::string::npos) << run.log;
    // The case that names a folder as its target has no file to compare.
    if (c.file.empty()) continue;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(c.file).parent_path())) {
      // A file cut short differs from "old", and so does a deleted one, which reads as an empty
      // string.
      std::ifstream in(c.file);
      std::string kept((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(kept, "old");
    } else {
      EXPECT_FALSE(std::filesystem::exists(c.file, ec));
    }
  }
  // Nothing half written is left beside them.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

}  // namespace

namespace {

TEST(Headless, ScreenshotShowsTheFirstRoom) {
  e2e::TempDir dir;
  dir.Write("shot.txt", "frames 2\nscreenshot " + dir.File("shot.png") + "\n");
  e2e::Run run = RunGame(dir.path(), {"--scene", "Main", "--width", "640", "--height", "480", "--script",
                                      dir.File("shot.txt")});
  ASSERT_EQ(run.exitCode, 0) << run.log;
  // A PNG of the size asked for: its header holds width and height big-endian.
  std::string png;
  {
    std::ifstream in(dir.File("shot.png"), std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The bytes read below end at 23: 8 of signature, 4 of chunk length, 4 of chunk type, then 4
  // each for width and height.
  ASSERT_GT(png.size(), 24u) << run.log;
  // Byte 0 of the signature is not a letter, so the name starts at 1.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // The uint8_t cast matters where char is signed: 640 is stored as 00 00 02 80, and 0x80 would
  // otherwise widen to 0xFFFFFF80 and spoil the sum 2 * 256 + 128.
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 640u);
  EXPECT_EQ(be32(20), 480u);
}

}  // namespace
