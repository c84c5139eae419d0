// The kill test: the game is killed outright (SIGKILL) at random moments of a scripted
// session of play, and after each kill the saved world must be whole and recent.
//
//   kill_test --game PATH [--kills N] [--seed S] [--session-seconds T] [--max-loss-ms M] [--work DIR]
//
// Each round writes a random session (props dragged and let go, props given to children,
// children carried, swipes and flings) of about T seconds, plays it on the same data
// folder with the game paced to the clock and logging every change to its store as it is
// made (--paced --change-log), and kills it at a random moment of it. Then:
//   - the store passes SQLite's integrity check, as the kill left it;
//   - its rows equal the world after some prefix of the changes the game had made (the
//     store is never a mix of states); the loss is how long before the kill the first
//     change missing from it was made (0 when nothing is missing);
//   - the game starts again on it and runs cleanly (no error in its log).
// With M above 0 a loss over M milliseconds fails too; that bound is wall-clock time, so
// the short run in the tests leaves it at 0 and only reports the figure. Exit code 0 when
// every round passed, 1 otherwise, 2 for a bad command line. The work folder (new or
// empty; default: a new temporary one) keeps each round's log and session; a temporary
// one is removed after a clean run.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/change_log.h"
#include "engine/storage/player_stores.h"
#include "engine/storage/pref_database.h"

namespace fs = std::filesystem;
using engine::prefs::Change;
using engine::prefs::StoredRows;

namespace {

struct Options {
  std::string game;
  int kills = 100;
  unsigned seed = 1;
  double sessionSeconds = 8;
  double maxLossMs = 0;
  std::string work;
};

// What the session plays with: props and the children near them, room by room.
struct Room {
  std::vector<const char*> props;
  std::vector<const char*> children;
};
const Room kRooms[] = {
    {{"ToyDuck", "WateringCan", "FishFeeder", "Knife", "FruitApple", "FruitBanana", "FruitPear"}, {"Child2", "Child3"}},
    {{"TeddyBear", "ReadingBook1", "ReadingBook2", "ReadingBook3"}, {"Child1", "Child4"}},
};

// A random session of about `seconds` of play; `gone` names objects a round found missing.
std::string Session(std::mt19937& rng, double seconds, const std::vector<std::string>& gone) {
  auto pick = [&](const std::vector<const char*>& from) -> std::string {
    std::vector<const char*> left;
    for (const char* n : from)
      if (std::find(gone.begin(), gone.end(), n) == gone.end()) left.push_back(n);
    if (left.empty()) return "";
    return left[std::uniform_int_distribution<size_t>(0, left.size() - 1)(rng)];
  };
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto frames = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto offset = [&](double dxMax, double dyLo, double dyHi) {
    char b[64];
    std::snprintf(b, sizeof b, "+%.2f,%.2f", real(-dxMax, dxMax), real(dyLo, dyHi));
    return std::string(b);
  };
  std::ostringstream s;
  s << "frames 10\n";
  double played = 10 / 60.0;
  while (played < seconds) {
    const Room& room = kRooms[std::uniform_int_distribution<size_t>(0, std::size(kRooms) - 1)(rng)];
    const std::string prop = pick(room.props), child = pick(room.children);
    int kind = frames(0, 4);
    int moveFrames = frames(4, 30);
    double rest = real(0.05, 1.0);
    if ((kind == 0 || kind == 1) && !prop.empty()) {  // a prop dragged and let go nearby
      s << "camera @" << prop << "\nframes 2\ndown 0 @" << prop << "\nmove 0 @" << prop << offset(3, 0.5, 3)
        << " frames " << moveFrames << "\nup 0\nwait " << rest << "\n";
    } else if (kind == 2 && !prop.empty() && !child.empty()) {  // a prop given to a child
      s << "camera @" << child << "\nframes 2\ndown 0 @" << prop << "\nmove 0 @" << child << "+0,-0.3 frames "
        << moveFrames << "\nup 0\nwait " << rest << "\n";
    } else if (kind == 3 && !child.empty()) {  // a child carried somewhere else
      s << "camera @" << child << "\nframes 2\ndown 0 @" << child << "\nmove 0 @" << child << offset(4, 0.2, 1.5)
        << " frames " << moveFrames << "\nup 0\nwait " << rest << "\n";
    } else {  // a swipe, slow or flung
      int from = frames(300, 1700), by = frames(-900, 900);
      s << "down 1 " << from << ",300\nmove 1 " << from + by << ",300 frames " << moveFrames << "\nup 1 "
        << from + by + by / 10 << ",300\nwait " << rest << "\n";
    }
    played += (4 + moveFrames) / 60.0 + rest;
  }
  return s.str();
}

// The store's rows, read as the game reads them.
StoredRows ReadRows(const std::string& file) {
  engine::prefs::StoredMap stored;
  auto db = engine::prefs::PrefDatabase::Open(file, stored);
  StoredRows rows;
  for (const auto& [key, value] : stored)
    rows[key] = engine::prefs::RowOf(value);
  return rows;
}

// SQLite's own check of the file as it lies: "ok", or what is wrong.
std::string IntegrityCheck(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::string why = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return why;
  }
  std::string result;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK) {
    result = sqlite3_errmsg(db);
  } else {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      if (!result.empty()) result += "; ";
      const unsigned char* t = sqlite3_column_text(s, 0);
      result += t ? reinterpret_cast<const char*>(t) : "";
    }
    if (rc != SQLITE_DONE) result += std::string(result.empty() ? "" : "; ") + sqlite3_errmsg(db);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return result;
}

// Starts the game with `args`, its output to `log`.
pid_t Spawn(const std::string& game, const std::vector<std::string>& args, const std::string& log) {
  std::vector<std::string> all = {game};
  all.insert(all.end(), args.begin(), args.end());
  pid_t pid = fork();
  if (pid != 0) return pid;
  int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    dup2(fd, 1);
    dup2(fd, 2);
  }
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(game.c_str(), argv.data());
  _exit(127);
}

std::string ReadFile(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The object a session named that the game could not find: `no active object "NAME"`.
std::optional<std::string> MissingTarget(const std::string& log) {
  const std::string marker = "no active object \"";
  size_t at = log.find(marker);
  if (at == std::string::npos) return std::nullopt;
  at += marker.size();
  size_t end = log.find('"', at);
  if (end == std::string::npos) return std::nullopt;
  return log.substr(at, end - at);
}

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
    if (a == "--game") {
      o.game = v;
    } else if (a == "--work") {
      o.work = v;
    } else if (a == "--kills") {
      o.kills = std::atoi(v.c_str());
    } else if (a == "--seed") {
      o.seed = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10));
    } else if (a == "--session-seconds") {
      o.sessionSeconds = std::atof(v.c_str());
    } else if (a == "--max-loss-ms") {
      o.maxLossMs = std::atof(v.c_str());
    } else {
      return false;
    }
  }
  return !o.game.empty() && o.kills > 0 && o.sessionSeconds >= 1 && o.maxLossMs >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: kill_test --game PATH [--kills N] [--seed S] [--session-seconds T (>= 1)] "
                 "[--max-loss-ms M] [--work DIR]\n");
    return 2;
  }
  std::error_code ec;
  const bool ownWork = o.work.empty();
  if (ownWork) o.work = (fs::temp_directory_path() / ("kill_test_" + std::to_string(getpid()))).string();
  // A folder of its own: nothing that was there is played on or removed.
  if (fs::exists(o.work, ec) && !fs::is_empty(o.work, ec)) {
    std::fprintf(stderr, "kill_test: %s is not empty; name a new folder\n", o.work.c_str());
    return 2;
  }
  if (!fs::create_directories(o.work + "/data", ec) && ec) {
    std::fprintf(stderr, "kill_test: cannot make %s/data: %s\n", o.work.c_str(), ec.message().c_str());
    return 2;
  }
  // Every round plays player 1's world.
  const std::string store = o.work + "/data/" + engine::PlayerStores::FileName(1), changes = o.work + "/changes.log";

  std::mt19937 rng(o.seed);
  std::vector<std::string> gone;
  int kills = 0, corrupt = 0, unmatched = 0, badRestarts = 0, crashes = 0, overBound = 0, rounds = 0, losing = 0;
  double worstLossMs = 0, totalLossMs = 0;
  size_t totalChanges = 0;
  while (kills < o.kills && rounds < o.kills * 3) {
    ++rounds;
    const std::string session = o.work + "/session.txt", log = o.work + "/round" + std::to_string(rounds) + ".log";
    { std::ofstream(session) << Session(rng, o.sessionSeconds, gone); }
    StoredRows before = fs::exists(store) ? ReadRows(store) : StoredRows{};
    fs::remove(changes, ec);

    // Killed at a random moment from the start up to the end of the session.
    const double delay = std::uniform_real_distribution<double>(0, o.sessionSeconds)(rng);
    const int64_t start = engine::prefs::SteadyMicros();
    pid_t pid = Spawn(o.game,
                      {"--headless", "--paced", "--scene", "Main", "--data-dir", o.work + "/data", "--player", "1",
                       "--script", session,
                       "--change-log", changes, "--seed", std::to_string(rounds)},
                      log);
    int status = 0;
    bool exited = false;
    while (engine::prefs::SteadyMicros() - start < static_cast<int64_t>(delay * 1e6)) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int64_t killedAt = engine::prefs::SteadyMicros();
    if (!exited) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    if (exited) {
      const std::string text = ReadFile(log);
      if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
        if (auto n = MissingTarget(text)) {
          gone.push_back(*n);  // thrown away or put out of play: the next sessions leave it out
          std::printf("round %d: no %s in play any more; the sessions leave it out\n", rounds, n->c_str());
          continue;
        }
      }
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;  // the session ended first
      ++crashes;
      std::printf("round %d: the game stopped by itself (status %d) before the kill; see %s\n", rounds, status,
                  log.c_str());
      continue;
    }
    ++kills;

    std::string check = fs::exists(store) ? IntegrityCheck(store) : "ok";
    if (check != "ok") {
      ++corrupt;
      std::printf("kill %d: the store fails its integrity check: %s\n", kills, check.c_str());
      continue;
    }
    StoredRows after = fs::exists(store) ? ReadRows(store) : StoredRows{};
    size_t refused = 0;
    std::vector<Change> made = engine::prefs::ReadChangeLog(changes, &refused);
    if (refused) {
      ++unmatched;
      std::printf("kill %d: %zu lines of the change log cannot be read\n", kills, refused);
    }
    totalChanges += made.size();
    std::optional<size_t> prefix = engine::prefs::LongestMatchingPrefix(before, made, after);
    double lossMs = 0;
    if (!prefix) {
      ++unmatched;
      std::printf("kill %d: the store is in no state the game passed through (%zu changes made)\n", kills,
                  made.size());
    } else if (*prefix < made.size()) {
      lossMs = std::max<int64_t>(0, killedAt - made[*prefix].micros) / 1000.0;
      ++losing;
    }
    worstLossMs = std::max(worstLossMs, lossMs);
    totalLossMs += lossMs;
    if (o.maxLossMs > 0 && lossMs > o.maxLossMs) ++overBound;

    // The game starts again on what the kill left.
    const std::string restartLog = o.work + "/restart" + std::to_string(kills) + ".log";
    pid_t again = Spawn(o.game, {"--headless", "--scene", "Main", "--data-dir", o.work + "/data", "--player", "1", "--frames", "30"},
                        restartLog);
    waitpid(again, &status, 0);
    const std::string restartText = ReadFile(restartLog);
    const bool restartOk = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                           restartText.find("[error]") == std::string::npos;
    if (!restartOk) ++badRestarts;
    const std::string held = prefix ? "the first " + std::to_string(*prefix) : "none of them";
    const std::string restarted = restartOk ? "clean" : "failed, see " + restartLog;
    std::printf("kill %d at %.3f s: %zu changes made, the store holds %s, %.1f ms lost; restart %s\n", kills, delay,
                made.size(), held.c_str(), lossMs, restarted.c_str());
    std::fflush(stdout);
  }

  const bool ok = kills == o.kills && corrupt == 0 && unmatched == 0 && badRestarts == 0 && crashes == 0 &&
                  overBound == 0;
  char bound[64] = "";
  if (o.maxLossMs > 0) std::snprintf(bound, sizeof bound, ", %d over %.0f ms", overBound, o.maxLossMs);
  std::printf("%d kills (%d rounds), %zu changes made, %d corrupt stores, %d stores in no state of the game, "
              "%d failed restarts, %d stops before a kill; %d kills lost a change, the worst %.1f ms of it, "
              "%.1f ms a kill on average%s\n",
              kills, rounds, totalChanges, corrupt, unmatched, badRestarts, crashes, losing, worstLossMs,
              kills ? totalLossMs / kills : 0.0, bound);
  if (ok && ownWork) fs::remove_all(o.work, ec);
  if (!ok) std::printf("the rounds' logs are in %s\n", o.work.c_str());
  return ok ? 0 : 1;
}
