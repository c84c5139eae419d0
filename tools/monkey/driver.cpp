/*
 * Plays script lines against a headless copy of the game and checks the world for broken rules. A
 * Driver must be started with Boot before the other calls, since they all work on the app it
 * creates; PlayLine then feeds it commands, Settle lets the world come to rest, and Check gathers
 * the violations. A restart asked for by the game swaps in a new app on the same data folder, and
 * a snapshot taken beforehand waits for the next Check to compare. Replay runs a whole script this
 * way in a temporary folder, while ReproducesFresh does so in a new process.
 */
#include "tools/monkey/driver.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/script.h"
#include "engine/core/runtime.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"

namespace monkey {

Driver::Driver(Screen screen, unsigned long long seed, std::string dataDir)
    : screen_(screen), seed_(seed), dataDir_(std::move(dataDir)) {}

Driver::~Driver() = default;

bool Driver::Start(const std::string& scene) {
  app_.reset();  // the game before closes (and stores everything) first, as a person closing it would
  app::Options options;
  options.headless = true;
  options.dataDir = dataDir_;
  // Taps on the camera button take photos: kept beside the data, each start's taken away.
  options.photosDir = dataDir_ + "/photos";
  std::error_code ignored;
  // Runs on restarts within a script too, so photos never outlive the app that took them; an error
  // here does not stop the start.
  std::filesystem::remove_all(options.photosDir, ignored);
  options.scene = scene;
  options.seed = seed_;
  options.width = screen_.width;
  options.height = screen_.height;
  app_ = std::make_unique<app::App>(options);
  return app_->Start();
}

bool Driver::Boot() { return Start("Main"); }

// Stops at the first command that fails, with the reason in why; commands before it on the line
// have already taken effect.
bool Driver::PlayLine(const std::string& line, std::string& why) {
  app::Script script = app::ParseScript(line);
  if (!script.error.empty()) {
    why = script.error;
    return false;
  }
  for (const app::ScriptCommand& c : script.commands) {
    // Only a settled world must come back as it was: a finger still down holds something.
    if ((c.op == app::ScriptOp::Restart || c.op == app::ScriptOp::Reload) && !FingersDown())
      beforeRestore_ = TakeRestingWorld(app_->runtime());
    // Counted before the restart below, because Start replaces the app and its clock with it.
    long before = app_->runtime().clock().frameCount;
    app::App::Step step = app_->Play(c);
    frames_ += app_->runtime().clock().frameCount - before;
    if (step == app::App::Step::Fail) {
      why = "the game refused \"" + line + "\" (see the log)";
      return false;
    }
    if (app_->restartRequested()) {
      ++restarts_;
      std::string scene = app_->restartScene();
      if (!Start(scene.empty() ? "Main" : scene)) {
        why = "the game did not start again";
        return false;
      }
    } else if (step == app::App::Step::Stop) {
      quit_ = true;  // asked from outside (a signal): the monkey never presses back on the home page
      why = "the game quit";
      return false;
    }
  }
  return true;
}

// Plays steps of 6 frames until the world is quiet and minFrames have passed, or maxFrames is
// reached. Both limits round up to a whole step: a minimum of 20 plays at least 24 frames, and a
// maximum of 20 can also play 24.
long Driver::Settle(long minFrames, long maxFrames) {
  std::vector<engine::Vector3> places;
  // The frames a "frames N" line plays, so that the script written plays the same.
  app::ScriptCommand step;
  step.op = app::ScriptOp::Frames;
  step.count = 6;
  long played = 0;
  bool quiet = false;
  while (played < maxFrames && !(quiet && played >= minFrames)) {
    if (app_->Play(step) != app::App::Step::Next) {
      quit_ = true;
      break;
    }
    played += step.count;
    quiet = IsQuiet(app_->runtime(), places);
  }
  frames_ += played;
  return played;
}

bool Driver::FingersDown() const {
  for (int f = 0; f <= 9; ++f)
    if (app_->input().IsFingerDown(f)) return true;
  return false;
}

std::vector<Violation> Driver::Check() {
  std::vector<Violation> found = CheckSettled(app_->runtime(), app_->input());
  if (beforeRestore_) {
    std::vector<Violation> moved = CompareRestored(*beforeRestore_, TakeRestingWorld(app_->runtime()));
    found.insert(found.end(), moved.begin(), moved.end());
    // Dropped once compared, so later play is not measured against an old restart.
    beforeRestore_.reset();
  }
  return found;
}

// Gives the first violation matching the fault, or nothing if the game does not boot, a line fails
// or no check shows it. The folder is declared before the driver, so the app closes before its
// data is removed.
std::optional<Violation> Replay(const std::vector<std::string>& lines, Screen screen, unsigned long long seed,
                                const Violation& fault) {
  TempFolder data;
  Driver driver(screen, seed, data.path());
  // The tries of a shrink are many, and most fail on a line: only the result is told.
  engine::LogLevel level = engine::Log::Level();
  engine::Log::SetLevel(engine::LogLevel::Off);
  // Puts the log level back on every way out of the function.
  struct Restore {
    engine::LogLevel level;
    ~Restore() { engine::Log::SetLevel(level); }
  } restore{level};
  if (!driver.Boot()) return std::nullopt;
  for (const std::string& line : lines) {
    std::string why;
    if (!driver.PlayLine(line, why)) return std::nullopt;
    // A shrunk script that leaves a finger down checks a world that has not settled.
    if (line.find(kCheckMark) == std::string::npos || driver.FingersDown()) continue;
    for (const Violation& v : driver.Check())
      if (v.SameFault(fault)) return v;
  }
  return std::nullopt;
}

std::string FaultKey(const Violation& v) { return v.rule + "\t" + v.object; }

// Splits at the first tab, so a rule must not contain one; without a tab the whole key is the
// rule.
Violation FaultFromKey(const std::string& key) {
  size_t tab = key.find('\t');
  if (tab == std::string::npos) return {key, "", ""};
  return {key.substr(0, tab), key.substr(tab + 1), ""};
}

bool ReproducesFresh(const std::vector<std::string>& lines, Screen screen, unsigned long long seed,
                     const Violation& fault) {
  TempFolder folder;
  std::string file = folder.path() + "/try.script";
  {
    std::ofstream out(file);
    out << ScriptText(lines);
    if (!out.flush()) return false;
  }
  std::vector<std::string> args = {"school_monkey", "--replay", file, "--seed", std::to_string(seed),
                                   "--sizes", screen.Text(), "--fault", FaultKey(fault)};
  std::vector<char*> argv;
  // These pointers lead into args, which must stay unchanged until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, "/proc/self/exe", &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (failed) return false;
  int status = 0;
  // A signal can interrupt the wait, which is then simply taken up again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal, or with another exit code, counts as not reproducing the fault.
  return WIFEXITED(status) && WEXITSTATUS(status) == kFaultShown;
}

std::string ScriptText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TempFolder::TempFolder() {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  std::string pattern = (base / "school-monkey-XXXXXX").string();
  // mkdtemp fills in the X characters within pattern itself.
  if (char* made = mkdtemp(pattern.data())) path_ = made;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  if (!keep_ && !path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace monkey
