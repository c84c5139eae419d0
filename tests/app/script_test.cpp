/*
 * Pins down two parsers: ParseScript, which turns script text into commands, and ParseCommandLine,
 * which turns arguments into options. Both report failure through an error string that is empty on
 * success. Script errors are compared word for word, so a changed message needs its case changed
 * too; for bad arguments any non-empty error passes.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/script.h"

using namespace app;

namespace {

TEST(ScriptParse, ReadsEveryCommand) {
  Script s = ParseScript(
      "# a comment\n"
      "\n"
      "frames 3\n"
      "wait 0.5   # trailing comment\n"
      "down 0 @Apple\n"
      "move 0 960,540+1.5,-2 frames 4\n"
      "hold 1 5\n"
      "up 0\n"
      "cancel 1\n"
      "tap @SectionsContainer/Classroom/Layer1\n"
      "camera 12.5\n"
      "camera @Bus\n"
      "camera 60,-7.5\n"
      "restart\nreload\ndump out.json\nscreenshot a.png\nphoto\n");
  // ASSERT rather than EXPECT, here and on the size: the checks below index the list and must not
  // run on a shorter one.
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.commands.size(), 16u);
  EXPECT_EQ(s.commands[0].line, 3);
  EXPECT_EQ(s.commands[0].count, 3);
  EXPECT_DOUBLE_EQ(s.commands[1].seconds, 0.5);
  EXPECT_TRUE(s.commands[2].target.isObject);
  EXPECT_EQ(s.commands[2].target.object, "Apple");
  // In "960,540+1.5,-2" the plus parts the point from its offset, and the second offset carries
  // its own sign: x 960, dx 1.5, dy -2.
  const ScriptTarget& t = s.commands[3].target;
  EXPECT_FALSE(t.isObject);
  EXPECT_FLOAT_EQ(t.x, 960);
  EXPECT_FLOAT_EQ(t.dx, 1.5f);
  EXPECT_FLOAT_EQ(t.dy, -2);
  EXPECT_EQ(s.commands[3].count, 4);
  // The slashes stay in the name: the whole path after the @ is kept as one string.
  EXPECT_EQ(s.commands[7].target.object, "SectionsContainer/Classroom/Layer1");
  EXPECT_FLOAT_EQ(*s.commands[8].cameraX, 12.5f);
  EXPECT_FALSE(s.commands[8].cameraY);  // a bare x keeps the height
  EXPECT_EQ(s.commands[9].target.object, "Bus");
  EXPECT_FALSE(s.commands[9].cameraY);
  EXPECT_FLOAT_EQ(*s.commands[10].cameraX, 60);
  EXPECT_FLOAT_EQ(*s.commands[10].cameraY, -7.5f);
  EXPECT_EQ(s.commands[13].file, "out.json");
  EXPECT_EQ(s.commands[15].op, ScriptOp::Photo);
}

TEST(ScriptParse, MoveDefaultsToTenFramesAndOffsetsMayBeNegative) {
  // In "+-0.5" the plus is the separator and the minus belongs to the number; "1e-1" shows that
  // exponents are read, giving 0.1.
  Script s = ParseScript("move 2 @Apple+-0.5,1e-1\n");
  ASSERT_EQ(s.error, "");
  EXPECT_EQ(s.commands[0].count, 10);
  EXPECT_FLOAT_EQ(s.commands[0].target.dx, -0.5f);
  EXPECT_FLOAT_EQ(s.commands[0].target.dy, 0.1f);
}

TEST(ScriptParse, BadLinesNameTheirLine) {
  // Each text has one faulty line, and the error must carry that line's number. Both sides of a
  // limit matter: 99999999999 does not fit in 32 bits and must give the range message instead of
  // wrapping, while a count of 0 is refused for move, whose range starts at 1, but lies within the
  // range of frames and hold.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"frames 2\njump 3\n", "line 2: unknown command \"jump\""},
      {"frames -1\n", "line 1: frames needs a count from 0 to 1000000"},
      // A slip of the finger must not make a run that never ends.
      {"frames 1000001\n", "line 1: frames needs a count from 0 to 1000000"},
      {"down 0 1,2\nhold 0 99999999999\n", "line 2: hold needs a count of frames from 0 to 1000000"},
      {"move 0 1,2 frames 1000001\n", "line 1: move ends with \"frames N\", N from 1 to 1000000"},
      {"wait 600.5\n", "line 1: wait needs seconds from 0 to 600"},
      {"wait 1e30\n", "line 1: wait needs seconds from 0 to 600"},
      {"frames\n", "line 1: wrong arguments for \"frames\""},
      {"down 10 1,2\n", "line 1: finger must be 0 to 9"},
      {"down 0 nowhere\n", "line 1: bad target \"nowhere\" (expected X,Y or @NAME)"},
      {"tap @\n", "line 1: empty object name in \"@\""},
      {"tap @Apple+1\n", "line 1: bad offset in \"@Apple+1\" (expected +DX,DY in world units)"},
      {"move 0 1,2 frames 0\n", "line 1: move ends with \"frames N\", N from 1 to 1000000"},
      {"wait soon\n", "line 1: wait needs seconds from 0 to 600"},
      {"camera left\n", "line 1: camera needs X, X,Y or an @target"},
      {"camera 60,\n", "line 1: camera needs X, X,Y or an @target"},
      {"camera 60,-7.5,1\n", "line 1: camera needs X, X,Y or an @target"},
      {"photo now\n", "line 1: wrong arguments for \"photo\""},
  };
  for (const Case& c : cases) {
    Script s = ParseScript(c.text);
    EXPECT_EQ(s.error, c.error) << c.text;
    // One bad line discards the whole script: "frames 2" in the first case is valid, yet it is not
    // kept either.
    EXPECT_TRUE(s.commands.empty());
  }
}

TEST(CommandLine, ParsesFlagsAndRejectsBadValues) {
  // Zero is a valid --dpi, whereas -1 is among the refused values below.
  ParseResult ok = ParseCommandLine({"--headless", "--scene", "Main", "--frames", "10", "--seed", "7", "--width",
                                     "800", "--height", "600", "--dpi", "0", "--dump-state", "o.json", "--mute",
                                     "--photos-dir", "pics", "--paced", "--change-log", "c.log"});
  ASSERT_EQ(ok.error, "");
  EXPECT_TRUE(ok.options.headless);
  EXPECT_EQ(ok.options.scene, "Main");
  EXPECT_EQ(*ok.options.frames, 10);
  EXPECT_EQ(*ok.options.seed, 7u);
  EXPECT_EQ(ok.options.width, 800);
  EXPECT_EQ(ok.options.dpi, 0);
  EXPECT_EQ(ok.options.photosDir, "pics");
  EXPECT_TRUE(ok.options.paced);
  EXPECT_EQ(ok.options.changeLog, "c.log");

  // Each row must fail by itself: an unknown flag, a flag without its value, a value that is no
  // number or out of range, an empty name. --headless is refused alone and also with just a dump
  // file; the accepted line above pairs it with --frames.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--frames"}, {"--frames", "ten"}, {"--width", "5"}, {"--dpi", "-1"}, {"--seed", "-3"}, {"--scene", ""},
      {"--photos-dir"}, {"--headless"}, {"--headless", "--dump-state", "o.json"}, {"--change-log"}, {"--change-log", ""}};
  for (auto& args : bad) EXPECT_NE(ParseCommandLine(args).error, "") << args[0];
}

}  // namespace
