// The logic frame of the idle full school (no finger down, nothing drawn), and the
// three per-frame passes in it: FixedUpdate, Update (with the timed routines that
// follow it) and LateUpdate, timed by a probe system placed around them. Beside it, a
// whole headless run of one frame against the process floor.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/game_scene.h"
#include "engine/core/component.h"

namespace {

using Clock = std::chrono::steady_clock;

// The loop calls every system's PhysicsStep after the FixedUpdate pass, Input before the
// Update pass, LateTick after the routines and Render after the LateUpdate pass: a probe
// first and another last in the list of systems mark where the passes start and end.
struct Marks {
  Clock::time_point frameStart, firstPhysics, stepStart, inputDone, lateTickStart, lateTickDone, renderStart;
  Clock::duration physics{};  // the systems' physics steps of this frame
  bool stepped = false;
};

struct FirstProbe : engine::FrameSystem {
  Marks& m;
  explicit FirstProbe(Marks& marks) : m(marks) {}
  void PhysicsStep(float) override {
    m.stepStart = Clock::now();
    if (!m.stepped) m.firstPhysics = m.stepStart;
    m.stepped = true;
  }
  void LateTick(const engine::FrameClock&) override { m.lateTickStart = Clock::now(); }
  void Render() override { m.renderStart = Clock::now(); }
};

struct LastProbe : engine::FrameSystem {
  Marks& m;
  explicit LastProbe(Marks& marks) : m(marks) {}
  void PhysicsStep(float) override { m.physics += Clock::now() - m.stepStart; }
  void Input() override { m.inputDone = Clock::now(); }
  void LateTick(const engine::FrameClock&) override { m.lateTickDone = Clock::now(); }
};

// One measured frame, apart so that an instruction count can be taken of the idle
// frames alone: valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*'.
[[gnu::noinline]] void MeasuredFrame(engine::Runtime& runtime) { runtime.Frame(1.0f / 60); }

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_IdleSchoolLogicFrame(benchmark::State& state) {
  engine::Screen::Set(1920, 1080, 160);
  Marks marks;
  FirstProbe first(marks);
  LastProbe last(marks);
  bench::GameScene game;
  if (!game.Load(&first)) {
    state.SkipWithError("Main did not load");
    return;
  }
  engine::Runtime& runtime = game.runtime();
  for (int i = 0; i < 120; ++i) runtime.Frame(1.0f / 60);  // the start's settling is over
  runtime.AddSystem(&last);
  const uint64_t allocationsBefore = bench::AllocationsOnThisThread();
  double fixedUs = 0, updateUs = 0, lateUs = 0, physicsUs = 0, frameUs = 0;
  int fixedFrames = 0, frames = 0;
  for (auto _ : state) {
    marks.stepped = false;
    marks.physics = {};
    marks.frameStart = Clock::now();
    MeasuredFrame(runtime);
    frameUs += Us(Clock::now() - marks.frameStart);
    physicsUs += Us(marks.physics);
    if (marks.stepped) {
      fixedUs += Us(marks.firstPhysics - marks.frameStart);
      ++fixedFrames;
    }
    updateUs += Us(marks.lateTickStart - marks.inputDone);
    lateUs += Us(marks.renderStart - marks.lateTickDone);
    ++frames;
  }
  const uint64_t allocations = bench::AllocationsOnThisThread() - allocationsBefore;
  runtime.RemoveSystem(&last);
  state.counters["allocationsPerFrame"] = frames ? static_cast<double>(allocations) / frames : 0;
  state.counters["fixedPassUs"] = fixedFrames ? fixedUs / fixedFrames : 0;
  state.counters["updatePassUs"] = frames ? updateUs / frames : 0;
  state.counters["latePassUs"] = frames ? lateUs / frames : 0;
  // The physics steps as the frame drives them (animated colliders move in them), and
  // the rest of the frame beside them.
  state.counters["physicsUs"] = frames ? physicsUs / frames : 0;
  state.counters["outsidePhysicsUs"] = frames ? (frameUs - physicsUs) / frames : 0;
  // How many components each pass visits, against all that are awake.
  int live = 0, fixed = 0, update = 0, late = 0;
  runtime.activeScene()->ForEachObject([&](engine::SceneObject& o) {
    for (auto& c : o.components()) {
      if (!c->hasAwoken()) continue;
      ++live;
      uint8_t h = c->FrameHooks();
      fixed += (h & engine::kHookFixedUpdate) != 0;
      update += (h & engine::kHookUpdate) != 0;
      late += (h & engine::kHookLateUpdate) != 0;
    }
    return true;
  });
  state.counters["components"] = live;
  state.counters["withFixedUpdate"] = fixed;
  state.counters["withUpdate"] = update;
  state.counters["withLateUpdate"] = late;
}

}  // namespace

BENCHMARK(BM_IdleSchoolLogicFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// --- a whole headless run ---

extern char** environ;

namespace {

// The game binary beside this benchmark (both are built into the build folder).
std::string GameBinary() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("school") : (self.parent_path() / "school").string();
}

// Milliseconds from starting the process to its end; negative when it failed.
double RunMs(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// A headless run of one frame of the first scene against the process floor (--version),
// in turns: what a test run pays before its first frame beyond starting a process.
void BM_HeadlessOneFrameOverVersion(benchmark::State& state) {
  const std::string game = GameBinary();
  char folder[] = "/tmp/school-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  double versionMs = 0, frameMs = 0;
  for (auto _ : state) {
    const double v = RunMs({game, "--version"});
    const double f = RunMs({game, "--headless", "--data-dir", folder, "--frames", "1"});
    if (v < 0 || f < 0) {
      state.SkipWithError("the game did not run");
      break;
    }
    versionMs += v;
    frameMs += f;
    state.SetIterationTime((v + f) / 1000);
  }
  std::filesystem::remove_all(folder);
  const double n = static_cast<double>(state.iterations());
  state.counters["versionMs"] = versionMs / n;
  state.counters["oneFrameMs"] = frameMs / n;
  state.counters["extraMs"] = (frameMs - versionMs) / n;
}

}  // namespace

BENCHMARK(BM_HeadlessOneFrameOverVersion)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
