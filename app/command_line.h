#pragma once
// The command line of the game (documented in the README).

#include <optional>
#include <string>
#include <vector>

#include "engine/time/local_date.h"

namespace app {

struct Options {
  bool headless = false;
  std::optional<bool> fullscreen;  // unset: the default for the device
  bool mute = false;
  std::string dataDir;             // empty: the XDG data folder
  std::string photosDir;           // empty: "School" in the user's pictures folder
  std::string scene;               // empty: the splash scene
  std::optional<unsigned long long> seed;
  std::optional<engine::LocalDateTime> now;  // unset: the device's local time
  int width = 0, height = 0;       // 0: the default (headless 1920 x 1080)
  float dpi = -1;                  // below 0: the default (headless 160); 0: a screen that reports none
  std::string script;
  std::optional<long> frames;
  std::string dumpState;
  bool paced = false;     // headless frames at the wall clock's pace, 60 a second
  std::string changeLog;  // where every change to the store is logged as it is made
  int player = 0;                  // 1 to 4; 0: the one chosen last (for a backup: the first)
  // A backup of a world instead of a game: the file to write, or the one to read.
  std::string exportWorld;
  std::string importWorld;
  // Internal: a restart re-enters the script after this line.
  int scriptResumeLine = 0;
  bool showHelp = false;
  bool showVersion = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty on success
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
