#pragma once
// The game in this process, played one script line at a time on a screen of one size
// and a data folder of its own, with the world checked at every settle.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "tools/monkey/world_check.h"

namespace monkey {

// A settle line of a script: "frames N" with this comment is where the world is checked.
inline constexpr const char* kCheckMark = "# settled: checked here";

struct Screen {
  int width = 1920, height = 1080;
  std::string Text() const { return std::to_string(width) + "x" + std::to_string(height); }
};

class Driver {
 public:
  Driver(Screen screen, unsigned long long seed, std::string dataDir);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Starts the game on "Main"; false when it cannot.
  bool Boot();
  // Plays one line; false, with `why`, when the line cannot be played (a bad line,
  // a finger that is not down, a target that names nothing). A restart ends the game
  // and starts it again on the same data folder; a reload or restart compares the world
  // before it with the world at the next check.
  bool PlayLine(const std::string& line, std::string& why);
  // Plays frames until the world is quiet (at least `minFrames`, at most `maxFrames`);
  // the frames played.
  long Settle(long minFrames, long maxFrames);
  // A finger is on the screen.
  bool FingersDown() const;
  // The checks at a settle.
  std::vector<Violation> Check();

  app::App& game() { return *app_; }
  const Screen& screen() const { return screen_; }
  long frames() const { return frames_; }
  long restarts() const { return restarts_; }
  // The game quit (a signal asked it to): nothing more can be played.
  bool quit() const { return quit_; }

 private:
  bool Start(const std::string& scene);

  Screen screen_;
  unsigned long long seed_;
  std::string dataDir_;
  std::unique_ptr<app::App> app_;
  std::optional<RestingWorld> beforeRestore_;
  long frames_ = 0;
  long restarts_ = 0;
  bool quit_ = false;
};

// A script's lines played on a fresh data folder: the first violation of the same fault
// as `fault`, at any check line, or nothing.
std::optional<Violation> Replay(const std::vector<std::string>& lines, Screen screen, unsigned long long seed,
                                const Violation& fault);
// The same in a new process of this program (school_monkey --replay ... --fault ...), so
// that nothing an earlier game left in this one plays a part.
bool ReproducesFresh(const std::vector<std::string>& lines, Screen screen, unsigned long long seed,
                     const Violation& fault);
// The exit code of school_monkey --replay --fault when the fault shows.
inline constexpr int kFaultShown = 3;
// A fault as one word for --fault, and back.
std::string FaultKey(const Violation& v);
Violation FaultFromKey(const std::string& key);
// Each line whole, in order.
std::string ScriptText(const std::vector<std::string>& lines);

// A temporary folder, removed with the object unless kept.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  void Keep() { keep_ = true; }

 private:
  std::string path_;
  bool keep_ = false;
};

}  // namespace monkey
