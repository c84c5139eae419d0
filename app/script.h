#pragma once
// Headless play scripts: one command a line, '#' starts a comment.
//
//   frames N | wait S | down F TARGET | move F TARGET [frames N] | hold F N
//   up F [TARGET] | cancel F | tap TARGET | camera TARGET_OR_X_OR_XY | restart | reload
//   back | photo | dump FILE | screenshot FILE
//
// down, up and cancel each play one frame, the frame in which the finger's phase is
// began, ended or cancelled; move plays its N frames (moved), hold its N (stationary);
// fingers not named keep their phase rules. "up F TARGET" lifts the finger at TARGET,
// so that the lift-off frame carries that last movement (a fast swipe ends so).
// tap is down, 2 frames, up on finger 9: four frames. back presses the back key (Escape)
// and plays the one frame that sees it. photo takes a photo as the school's camera
// button does, then plays one frame.
// "camera X" and "camera @TARGET" move the camera along the row only; "camera X,Y"
// also puts its y there (the bus below the row is seen from y -7.5).
//
// TARGET is "X,Y" in screen pixels (origin top left), "@NAME" (the first active
// object of that name) or "@A/B/C" (a path of names from a scene root),
// optionally followed by "+DX,DY" in world units. An "@" target on a UI element is the
// centre of its rectangle on screen.

#include <optional>
#include <string>
#include <vector>

namespace app {

// Bounds of one command: about 4.6 hours of game time in frames, and ten minutes of
// waiting, so a typo cannot make a headless run that never ends.
constexpr long kMaxFrames = 1'000'000;
constexpr double kMaxWaitSeconds = 600;

struct ScriptTarget {
  bool isObject = false;
  std::string object;    // name or path, without '@'
  float x = 0, y = 0;    // screen pixels when !isObject
  float dx = 0, dy = 0;  // world offset
  std::string text;      // as written, for messages
};

enum class ScriptOp { Frames, Wait, Down, Move, Hold, Up, Cancel, Tap, Camera, Restart, Reload, Back, Photo, Dump, Screenshot };

struct ScriptCommand {
  int line = 0;
  ScriptOp op = ScriptOp::Frames;
  int finger = 0;
  long count = 0;        // frames, hold frames, move frames
  double seconds = 0;    // wait
  ScriptTarget target;
  bool hasTarget = false;  // "up F TARGET"
  std::optional<float> cameraX;  // camera with a number
  std::optional<float> cameraY;  // camera with "X,Y"
  std::string file;
};

struct Script {
  std::vector<ScriptCommand> commands;
  std::string error;  // "line N: ..." when the text could not be read
};

Script ParseScript(const std::string& text);
const char* ScriptOpName(ScriptOp op);

}  // namespace app
