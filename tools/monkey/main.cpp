// school_monkey: random multi-finger play of the school in this process, the world
// checked at every settle. `school_monkey --help` lists the options.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/json/json_read.h"
#include "tools/monkey/driver.h"
#include "tools/monkey/gestures.h"
#include "tools/monkey/shrink.h"

namespace {

using monkey::Screen;
using monkey::Violation;
using Clock = std::chrono::steady_clock;

// Goes to stdout for --help and to stderr after a bad command line; the defaults named here repeat
// those in Options and have to be changed together with them.
constexpr const char* kUsage =
    "usage: school_monkey [--seed N] [--events N] [--sizes WxH,WxH...] [--out DIR] [--shrink-seconds S]\n"
    "                     [--shrink-total S] [--verbose]\n"
    "       school_monkey --replay FILE [--seed N] [--sizes WxH] [--fault RULE<tab>OBJECT]\n"
    "       school_monkey --shrink FILE --fault RULE<tab>OBJECT [--seed N] [--sizes WxH] [--shrink-seconds S]\n"
    "Plays N touch events (split over the screen sizes; default 20000 over 1920x1080,\n"
    "1280x720, 2400x1080, 1080x1920) and checks the world at every settle. A violation\n"
    "is written to DIR (default .) as a shrunk script that build/school --headless\n"
    "--script plays again; --replay plays a script with the checks. Exit code 1 on a\n"
    "violation, 2 on a bad command line. --fault makes --replay tell only whether that\n"
    "fault shows (exit code 3), and --shrink shrinks FILE further to FILE.min.\n";

// What the command line sets. A replay or a shrink uses only the first of the sizes, and main
// looks at replay before shrink, which matters when both are given.
struct Options {
  unsigned long long seed = 1;
  long events = 20000;
  std::vector<Screen> sizes = {{1920, 1080}, {1280, 720}, {2400, 1080}, {1080, 1920}};
  std::string out = ".";
  double shrinkSeconds = 300;
  double shrinkTotal = 1800;  // all the shrinks of a run together; past it scripts are kept whole
  std::string replay;
  std::string shrink;  // with --fault: a script to shrink further
  std::string fault;  // with --replay: only whether this fault shows (exit code 3)
  bool verbose = false;
};

bool ParseSizes(const std::string& text, std::vector<Screen>& sizes) {
  // The given sizes replace the defaults instead of adding to them.
  sizes.clear();
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    Screen s;
    char x = 0;
    std::istringstream one(item);
    // The eof test refuses trailing text: "1280x720" is read to its end, while "1280x720p" leaves
    // the p behind and fails. An empty item, as between two commas, fails at the first number.
    if (!(one >> s.width >> x >> s.height) || x != 'x' || s.width < 64 || s.height < 64 || s.width > 8192 ||
        s.height > 8192 || !one.eof())
      return false;
    sizes.push_back(s);
  }
  return !sizes.empty();
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& why) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read a value as an option.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--verbose") {
      o.verbose = true;
      continue;
    }
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    // The value is fetched before the name is looked at, so an unknown option in the last place is
    // told as lacking a value.
    if (!(v = value())) {
      why = a + " needs a value";
      return false;
    }
    // Set by the number parsers to where they stopped. The text options leave it null and skip the
    // number test below with continue.
    char* end = nullptr;
    if (a == "--seed") {
      o.seed = std::strtoull(v, &end, 10);
    } else if (a == "--events") {
      o.events = std::strtol(v, &end, 10);
      if (o.events < 1) why = "--events must be at least 1";
    } else if (a == "--shrink-seconds") {
      o.shrinkSeconds = std::strtod(v, &end);
      if (o.shrinkSeconds < 0) why = "--shrink-seconds must not be negative";
    } else if (a == "--shrink-total") {
      o.shrinkTotal = std::strtod(v, &end);
      if (o.shrinkTotal < 0) why = "--shrink-total must not be negative";
    } else if (a == "--sizes") {
      if (!ParseSizes(v, o.sizes)) why = "--sizes takes WxH[,WxH...], each side 64 to 8192";
      continue;
    } else if (a == "--out") {
      o.out = v;
      continue;
    } else if (a == "--replay") {
      o.replay = v;
      continue;
    } else if (a == "--shrink") {
      o.shrink = v;
      continue;
    } else if (a == "--fault") {
      o.fault = v;
      continue;
    } else {
      why = "unknown option " + a;
      return false;
    }
    // Range messages win over the number test: "--events abc" parses as 0 and is told as below 1,
    // while "--seed abc" reaches the test below.
    if (!why.empty()) return false;
    // Anything left after the number makes it invalid: "20k" stops at the k.
    if (!end || *end) {
      why = a + ": not a number: " + v;
      return false;
    }
  }
  return true;
}

// The line begins with "# ", which is how ShrinkFile recognises and drops it when a written script
// is shrunk again.
std::string Header(const Options& o, const Screen& s, const std::string& file) {
  return "# school_monkey --seed " + std::to_string(o.seed) + " on " + s.Text() +
         "; plays again with: school --headless --scene Main --width " + std::to_string(s.width) + " --height " +
         std::to_string(s.height) + " --seed " + std::to_string(o.seed) + " --script " + file;
}

// The lines up to the failing check, shrunk in fresh processes: first whole gestures
// (each ends at a check; the failing one stays), then single lines; the checks stay.
std::vector<std::string> ShrinkScript(const std::vector<std::string>& lines, const Screen& s, const Options& o,
                                      const Violation& fault) {
  // One deadline for both passes: time spent on whole gestures is gone for the single lines. The
  // callers have already seen the script fail in a new process, which Shrink takes for granted
  // about what it is given.
  auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long long>(o.shrinkSeconds * 1000));
  auto fails = [&](const std::vector<std::string>& tried) { return monkey::ReproducesFresh(tried, s, o.seed, fault); };
  using Chunk = std::vector<std::string>;
  std::vector<Chunk> chunks;
  for (const std::string& line : lines) {
    // A chunk is opened at the start and after each check line: a, check, b, c, check becomes [a,
    // check] and [b, c, check]. A chunk gets its first line right after it is opened, so
    // back().back() has a line to look at.
    if (chunks.empty() || chunks.back().back().find(monkey::kCheckMark) != std::string::npos) chunks.emplace_back();
    chunks.back().push_back(line);
  }
  if (chunks.empty()) return lines;
  // The last chunk holds the check that failed. It is set aside, and flat puts it back at the end
  // of every try.
  Chunk last = chunks.back();
  chunks.pop_back();
  auto flat = [&](const std::vector<Chunk>& cs) {
    std::vector<std::string> out;
    for (const Chunk& c : cs) out.insert(out.end(), c.begin(), c.end());
    out.insert(out.end(), last.begin(), last.end());
    return out;
  };
  // Most faults need only the gesture that showed them.
  if (!chunks.empty() && fails(flat({}))) chunks.clear();
  std::function<bool(const std::vector<Chunk>&)> chunksFail = [&](const std::vector<Chunk>& cs) {
    return fails(flat(cs));
  };
  // Shrink never tries an empty list, which is why the last gesture alone had to be tried above.
  // When that try failed the fault, at least one earlier chunk stays.
  chunks = monkey::Shrink(chunks, chunksFail, deadline);
  // Then single lines, the checks kept in every try.
  std::vector<std::string> kept = flat(chunks);
  // Positions in kept, not the lines themselves: the same text can occur many times, and a
  // position says which one is meant.
  std::vector<size_t> removable;
  for (size_t i = 0; i < kept.size(); ++i)
    if (kept[i].find(monkey::kCheckMark) == std::string::npos) removable.push_back(i);
  // Walks kept and keep side by side, so keep must be in rising order; Shrink only cuts out ranges
  // and preserves it. With kept = down, up, check and keep = {1}, the result is up, check.
  auto assemble = [&](const std::vector<size_t>& keep) {
    std::vector<std::string> out;
    size_t k = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
      bool check = kept[i].find(monkey::kCheckMark) != std::string::npos;
      bool keepLine = !check && k < keep.size() && keep[k] == i;
      if (check || keepLine) out.push_back(kept[i]);
      if (keepLine) ++k;
    }
    return out;
  };
  std::function<bool(const std::vector<size_t>&)> linesFail = [&](const std::vector<size_t>& keep) {
    return fails(assemble(keep));
  };
  // Once the deadline has passed, Shrink hands its input back, and the result is then the script
  // the gesture pass reached.
  removable = monkey::Shrink(removable, linesFail, deadline);
  return assemble(removable);
}

// Makes the folder it goes in first: a script said to be written must be there.
bool WriteFile(const std::string& path, const std::string& text) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // An error here is not looked at: if the folder is missing, the stream below does not open and
  // the flush reports it.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  std::ofstream f(path, std::ios::trunc);
  f << text;
  // A failed open or write leaves the stream in a failed state, so this one test covers opening,
  // writing and flushing.
  if (f.flush()) return true;
  std::printf("cannot write %s\n", path.c_str());
  return false;
}

// The violations also count a game that did not start and a line that could not be played. Neither
// has a rule, so the counts in byRule can add up to less.
struct Totals {
  long events = 0, frames = 0, restarts = 0, settles = 0, violations = 0;
  double seconds = 0;
  bool quit = false;
  std::map<std::string, long> byRule;
};

// One screen size: `events` touch events from fresh data folders, a new one after each violation.
// Events a world is played before a fresh one: a failing script stays short enough to
// shrink, and the world as built is checked again and again.
constexpr long kSessionEvents = 2000;

// One screen size: `events` touch events, a fresh data folder every kSessionEvents.
Totals Run(const Options& o, const Screen& s, long events, size_t index) {
  // The outer loop makes a world, and the inner one plays a gesture, settles and checks until the
  // world has had its share of events. The generator and the set of written faults live across
  // worlds; the transcript and the set of seen faults belong to one world.
  Totals t;
  auto started = Clock::now();
  // The index gives each size its own sequence: seed 1 starts the first size from 1000003 and the
  // second from 1000004.
  monkey::Gestures gestures(o.seed * 1000003ull + index);
  std::set<std::string> shrunk;  // the kinds of fault already written
  double shrinking = 0;           // seconds spent shrinking
  std::string live = o.out + "/monkey-" + std::to_string(o.seed) + "-" + s.Text() + ".script";
  long nextProgress = events / 10;
  while (t.events < events) {
    // Declared before the driver so that it is destroyed after it: the folder goes only when the
    // game that uses it has ended.
    monkey::TempFolder data;
    monkey::Driver driver(s, o.seed, data.path());
    if (!driver.Boot()) {
      std::printf("%s: the game did not start\n", s.Text().c_str());
      ++t.violations;
      break;
    }
    // The run so far stays on disk, so a crash leaves the script that led to it.
    std::ofstream transcript(live, std::ios::trunc);
    std::vector<std::string> lines;
    // Keeps the list in memory and the file on disk alike, apart from the header, which goes to
    // the file alone.
    auto add = [&](const std::string& line) {
      lines.push_back(line);
      transcript << line << "\n";
    };
    transcript << Header(o, s, live) << "\n";
    std::set<std::string> seen;  // faults of this world already told: a stuck prop is told once
    bool fresh = true;
    // The end is counted from where this world begins, and the last gesture may overshoot it: a
    // world that stops at 2003 is followed by one that runs to 4003.
    long sessionEnd = std::min(events, t.events + kSessionEvents);
    while (t.events < sessionEnd) {
      // The first round plays no gesture, so the world as built is settled and checked before a
      // finger touches it.
      if (!fresh) {
        monkey::Gesture g = gestures.Next(driver.game().runtime(), s.width, s.height);
        std::string why;
        bool played = true;
        for (const std::string& line : g.lines) {
          add(line);
          if (!(played = driver.PlayLine(line, why))) break;
        }
        t.events += g.events;
        // Asked before the played flag, so a line that failed because the game quit is not counted
        // as a violation.
        if (driver.quit()) break;
        if (!played) {
          transcript.flush();
          std::printf("%s: the monkey could not play a line (%s); the script is %s\n", s.Text().c_str(), why.c_str(),
                      live.c_str());
          ++t.violations;
          break;
        }
      }
      fresh = false;
      // At least 12 and at most 300 frames. The count actually played goes into the script, so a
      // replay waits just as long without judging quietness itself.
      long settle = driver.Settle(12, 300);
      if (driver.quit()) break;
      add("frames " + std::to_string(settle) + "  " + monkey::kCheckMark);
      transcript.flush();
      ++t.settles;
      if (t.events >= nextProgress && t.events < events) {
        std::printf("%s: %ld events, %ld violations, %.0f s\n", s.Text().c_str(), t.events, t.violations,
                    std::chrono::duration<double>(Clock::now() - started).count());
        std::fflush(stdout);
        nextProgress += events / 10;
      }
      // Only faults new to this world. One that stays, such as a prop stuck in a bad place, shows
      // up at every later settle and would flood the output.
      std::vector<Violation> found;
      for (const Violation& v : driver.Check())
        if (seen.insert(monkey::FaultKey(v)).second) found.push_back(v);
      if (found.empty()) continue;
      // A violation does not end the world; play goes on in it up to the session's end.
      t.violations += static_cast<long>(found.size());
      for (const Violation& v : found) {
        ++t.byRule[v.rule];
        std::printf("%s: seed %llu, event %ld: %s\n", s.Text().c_str(), o.seed, t.events, monkey::Describe(v).c_str());
      }
      const Violation& first = found.front();
      // Only the first fault of a settle can get a script. Another rule found at the same settle
      // is printed, and gets its own script when it comes first at a later one.
      if (shrunk.insert(first.rule).second) {  // one script for each kind of fault
        std::string file = o.out + "/monkey-" + std::to_string(o.seed) + "-" + s.Text() + "-" +
                           std::to_string(shrunk.size()) + ".script";
        // Stays the whole run unless the last branch below replaces it.
        std::vector<std::string> small = lines;
        double left = o.shrinkTotal - shrinking;
        auto shrinkStarted = Clock::now();
        if (left <= 0) {
          std::printf("%s: no time left to shrink; the whole run is kept\n", s.Text().c_str());
        } else if (!monkey::ReproducesFresh(lines, s, o.seed, first)) {
          std::printf("%s: the run does not show it again in a new process: state an earlier game left in this "
                      "process plays a part; the whole run is kept\n", s.Text().c_str());
        } else {
          Options budget = o;
          // A single shrink may not use more than what is left for all: with 300 seconds each and
          // 1800 in total, a shrink that begins after 1650 seconds gets 150.
          budget.shrinkSeconds = std::min(o.shrinkSeconds, left);
          small = ShrinkScript(lines, s, budget, first);
        }
        // Also counts the reproduction in a new process, which takes time even when no shrink
        // follows.
        shrinking += std::chrono::duration<double>(Clock::now() - shrinkStarted).count();
        std::string text = Header(o, s, file) + "\n" + monkey::ScriptText(small) + "# here: " +
                           monkey::Describe(first) + "\n# school_monkey --replay " + file + " --seed " +
                           std::to_string(o.seed) + " --sizes " + s.Text() + " checks it\n";
        if (WriteFile(file, text))
          std::printf("%s: %zu lines of %zu reproduce it: %s\n", s.Text().c_str(), small.size(), lines.size(), file.c_str());
      }
      std::fflush(stdout);
    }
    // Taken before the driver goes out of scope, on every way out of the inner loop.
    t.frames += driver.frames();
    t.restarts += driver.restarts();
    if (driver.quit()) {
      std::printf("%s: the game was asked to quit; the run ends at event %ld\n", s.Text().c_str(), t.events);
      t.quit = true;
      break;
    }
  }
  t.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  // The transcript is closed by now, as its world has ended. It is kept when anything went wrong
  // at this size.
  if (t.violations == 0) std::remove(live.c_str());
  return t;
}

// Shrinks an existing script further and leaves it as it is, writing the result beside it. Returns
// 2 when the fault or the script is missing, 1 when the fault does not show or the result cannot
// be written, else 0.
int ShrinkFile(const Options& o) {
  std::string text, why;
  if (o.fault.empty() || !engine::ReadTextFile(o.shrink, text, why)) {
    std::fprintf(stderr, "school_monkey: --shrink needs --fault and a readable script %s\n", why.c_str());
    return 2;
  }
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Only lines that begin with "# " go. A check mark stands behind "frames N" on its line, so the
  // checks survive.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("# ", 0) != 0) lines.push_back(line);  // the header and the notes go
  Violation fault = monkey::FaultFromKey(o.fault);
  // A script that does not fail would make every try meaningless, as each removal is kept only
  // when the fault still shows.
  if (!monkey::ReproducesFresh(lines, o.sizes.front(), o.seed, fault)) {
    std::printf("%s does not show the fault\n", o.shrink.c_str());
    return 1;
  }
  std::vector<std::string> small = ShrinkScript(lines, o.sizes.front(), o, fault);
  std::string file = o.shrink + ".min";
  if (!WriteFile(file, Header(o, o.sizes.front(), file) + "\n" + monkey::ScriptText(small))) return 1;
  std::printf("%zu lines of %zu: %s\n", small.size(), lines.size(), file.c_str());
  return 0;
}

int Replay(const Options& o) {
  std::string text, why;
  if (!engine::ReadTextFile(o.replay, text, why)) {
    std::fprintf(stderr, "school_monkey: cannot read %s: %s\n", o.replay.c_str(), why.c_str());
    return 2;
  }
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // With a fault this is a yes or no for another process: 3 when it shows, 0 when not. Both differ
  // from the 1 and 2 used for other failures.
  if (!o.fault.empty())
    return monkey::Replay(lines, o.sizes.front(), o.seed, monkey::FaultFromKey(o.fault)) ? monkey::kFaultShown : 0;
  monkey::TempFolder data;
  monkey::Driver driver(o.sizes.front(), o.seed, data.path());
  if (!driver.Boot()) return 1;
  int violations = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!driver.PlayLine(lines[i], why)) {
      std::printf("line %zu: %s\n", i + 1, why.c_str());
      return 1;
    }
    // The frames of the line are already played when the world is checked, as they were in the run
    // that wrote it.
    if (lines[i].find(monkey::kCheckMark) == std::string::npos) continue;
    for (const Violation& v : driver.Check()) {
      std::printf("line %zu: %s\n", i + 1, monkey::Describe(v).c_str());
      ++violations;
    }
  }
  std::printf("%s: %d violations\n", o.replay.c_str(), violations);
  return violations ? 1 : 0;
}

}  // namespace

// Chooses one of three modes: replay, shrink, or the random run over all sizes.
int main(int argc, char** argv) {
  Options o;
  std::string why;
  if (!ParseOptions(argc, argv, o, why)) {
    std::fprintf(stderr, "school_monkey: %s\n%s", why.c_str(), kUsage);
    return 2;
  }
  engine::Log::SetLevel(o.verbose ? engine::LogLevel::Info : engine::LogLevel::Error);
  if (!o.replay.empty()) return Replay(o);
  if (!o.shrink.empty()) return ShrinkFile(o);
  Totals all;
  for (size_t i = 0; i < o.sizes.size(); ++i) {
    // The remainder goes to the first sizes, one event each, so the shares add up exactly: 20000
    // over three sizes is 6667, 6667 and 6666.
    long share = o.events / static_cast<long>(o.sizes.size()) + (static_cast<long>(i) < o.events % static_cast<long>(o.sizes.size()));
    Totals t = Run(o, o.sizes[i], share, i);
    std::printf("%s: %ld events, %ld frames (%.0f s of play), %ld settles checked, %ld restarts, %ld violations, %.1f s\n",
                o.sizes[i].Text().c_str(), t.events, t.frames, static_cast<double>(t.frames) / 60.0, t.settles, t.restarts,
                t.violations, t.seconds);
    for (const auto& [rule, count] : t.byRule) std::printf("%s:   %ld %s\n", o.sizes[i].Text().c_str(), count, rule.c_str());
    std::fflush(stdout);
    all.events += t.events;
    all.violations += t.violations;
    all.seconds += t.seconds;
    // A quit ends the whole run with 1, without the remaining sizes or the total line.
    if (t.quit) return 1;
  }
  std::printf("seed %llu: %ld events, %ld violations, %.1f s\n", o.seed, all.events, all.violations, all.seconds);
  return all.violations ? 1 : 0;
}
