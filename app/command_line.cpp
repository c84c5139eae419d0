/*
 * Turns the arguments into an Options value or an error text, and holds the help text.
 * ParseCommandLine goes through the arguments once, checks each value as it stores it and stops at
 * the first mistake; rules about options that exclude or need each other wait until the end, so
 * the order typed does not matter. Nothing is printed or opened here: the caller reads the error
 * first and then acts on the options.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>

#include "app/script.h"
#include "engine/storage/player_stores.h"

namespace app {
namespace {

// The whole text has to be the number: "12px", " 5", "+5" and an empty text all fail, and so does
// a value too large for T. For an unsigned T a minus sign fails as well.
template <typename T> bool ParseNumber(const std::string& s, T& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// Printed for --help and again below an error. --script-resume-line is left out because a restart
// adds it, not a person.
std::string UsageText() {
  return R"(usage: school [options]
  --headless            no window, no sound device; fixed 1/60 s frames (needs --frames or --script)
  --fullscreen          fill the screen
  --windowed            run in a window
  --mute                no sound
  --data-dir DIR        folder of the saved world (default: the XDG data folder)
  --photos-dir DIR      folder of the photos the camera button takes (default: School in the pictures folder)
  --scene NAME          start in this scene ("Main", "HomePage") instead of the splash
  --seed N              seed of the random numbers (headless default 1)
  --now YYYY-MM-DDTHH:MM  the local date and time the clock and calendar read (default: the device's)
  --width W --height H  size of the screen the game sees (headless default 1920 x 1080)
  --dpi D               dots per inch of that screen (headless default 160; 0: a screen that reports none)
  --script FILE         play a script (touches, waits, camera moves, dumps, screenshots), then quit
  --frames N            run N frames, then quit (after the script, if any)
  --dump-state FILE     write the state dump at the end
  --paced               headless frames at the pace of the clock, 60 a second
  --change-log FILE     append every change to the saved world to FILE as it is made, with its time
  --player N            play the world of player N (1 to 4; default: the one chosen last)
  --export-world FILE   write a copy of a player's world to FILE, then quit (the game need not be closed)
  --import-world FILE   check FILE and put it in the place of a player's world (game closed), then quit;
                        with these two, --player N names the player (default 1)
  --help, --version
)";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // Returns the result with the options read so far still in it, so a caller must look at error
  // before using them.
  auto fail = [&](std::string msg) {
    r.error = std::move(msg);
    return r;
  };
  // Kept by name so that the message about a world copy can point at the option that does not fit.
  std::string otherOption;  // the first option that only a game takes
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i past the value, so the loop does not read it as an option. The value is taken as it
    // stands, even with a leading dash: "--width -5" gets as far as the range check and is
    // reported there.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    // Stays empty when the value is missing, and the messages below then show it as "".
    std::string v;
    if (a != "--data-dir" && a != "--player" && a != "--export-world" && a != "--import-world" && a != "--help" &&
        a != "-h" && a != "--version" && otherOption.empty())
      otherOption = a;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      // With both --fullscreen and --windowed the later one wins; with neither the optional stays
      // unset.
      o.fullscreen = true;
    } else if (a == "--windowed") {
      o.fullscreen = false;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--help" || a == "-h") {
      // Just a flag: parsing goes on, so a mistake after --help is still reported as an error.
      o.showHelp = true;
    } else if (a == "--version") {
      o.showVersion = true;
    } else if (a == "--paced") {
      o.paced = true;
    } else if (a == "--data-dir" || a == "--photos-dir" || a == "--scene" || a == "--script" || a == "--dump-state" ||
               a == "--export-world" || a == "--import-world" || a == "--change-log") {
      // An empty value is refused because an empty string in Options means that the option was not
      // given.
      if (!value(v) || v.empty()) return fail(a + " needs a value");
      if (a == "--change-log") o.changeLog = v;
      if (a == "--data-dir") o.dataDir = v;
      if (a == "--photos-dir") o.photosDir = v;
      if (a == "--scene") o.scene = v;
      if (a == "--script") o.script = v;
      if (a == "--dump-state") o.dumpState = v;
      if (a == "--export-world") o.exportWorld = v;
      if (a == "--import-world") o.importWorld = v;
    } else if (a == "--player") {
      constexpr int kMax = engine::PlayerStores::kMaxPlayers;
      // 0 is refused although Options uses it, since there it stands for no choice made.
      if (!value(v) || !ParseNumber(v, o.player) || o.player < 1 || o.player > kMax)
        return fail("--player needs a player from 1 to " + std::to_string(kMax) + ", got \"" + v + "\"");
    } else if (a == "--seed") {
      unsigned long long seed;
      if (!value(v) || !ParseNumber(v, seed)) return fail("--seed needs a whole number, got \"" + v + "\"");
      o.seed = seed;
    } else if (a == "--now") {
      // Assigns and tests in one go: Parse gives an empty optional for text it cannot read.
      if (!value(v) || !(o.now = engine::LocalClock::Parse(v)))
        return fail("--now needs a local date and time YYYY-MM-DD[THH:MM[:SS]], got \"" + v + "\"");
    } else if (a == "--width" || a == "--height") {
      int n;
      // The order of the tests matters: n has no value until ParseNumber succeeds. Both ends are
      // allowed, so 16 and 16384 pass.
      if (!value(v) || !ParseNumber(v, n) || n < 16 || n > 16384)
        return fail(a + " needs a size in pixels from 16 to 16384, got \"" + v + "\"");
      (a == "--width" ? o.width : o.height) = n;
    } else if (a == "--dpi") {
      float d;
      // The number reader accepts "nan" and "inf", and nan would pass both range tests, as its
      // comparisons are false; isfinite stops it. 0 is allowed, while a negative value would read
      // as not given.
      if (!value(v) || !ParseNumber(v, d) || !std::isfinite(d) || d < 0 || d > 10000)
        return fail("--dpi needs a number from 0 to 10000, got \"" + v + "\"");
      o.dpi = d;
    } else if (a == "--frames") {
      long n;
      // 0 is a real count: the game starts, runs no frame and quits. The optional keeps that apart
      // from no --frames at all.
      if (!value(v) || !ParseNumber(v, n) || n < 0 || n > kMaxFrames)
        return fail("--frames needs a count from 0 to " + std::to_string(kMaxFrames) + ", got \"" + v + "\"");
      o.frames = n;
    } else if (a == "--script-resume-line") {
      int n;
      if (!value(v) || !ParseNumber(v, n) || n < 0) return fail("--script-resume-line needs a line number");
      o.scriptResumeLine = n;
    } else {
      return fail("unknown option \"" + a + "\"");
    }
  }
  // Copying a world is a job of its own, so options for playing are refused rather than ignored:
  // --export-world with --mute fails and names --mute.
  if (!o.exportWorld.empty() || !o.importWorld.empty()) {
    if (!o.exportWorld.empty() && !o.importWorld.empty()) return fail("--export-world and --import-world go one at a time");
    if (!otherOption.empty())
      return fail(otherOption + " does not go with " + (o.exportWorld.empty() ? "--import-world" : "--export-world") +
                  ", which only copies a world (it takes --data-dir and --player)");
    return r;
  }
  // Nothing shows a headless run, so one with no end would run unseen until killed.
  if (o.headless && !o.frames && o.script.empty() && !o.showHelp && !o.showVersion)
    return fail("--headless needs --frames N or --script FILE (a headless run shows nothing and would never end)");
  return r;
}

}  // namespace app
