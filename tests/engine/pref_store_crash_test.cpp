// A writer killed with SIGKILL at random moments must leave a store that
// opens, passes SQLite's integrity check and holds only whole values.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"
#include "tests/engine/pref_store_test_util.h"

using namespace engine;
using prefs_test::RawDb;
using prefs_test::TempDir;

namespace {

// The big value of round `n`: a header with the round and the length, then a
// pattern derived from both, so a torn, shortened or mixed value shows.
std::string BigValue(uint32_t n) {
  const size_t length = 64 * 1024 + (n * 7919u) % (136 * 1024);
  std::string value = "round=" + std::to_string(n) + " length=" + std::to_string(length) + ";";
  const size_t header = value.size();
  value.resize(length);
  for (size_t i = header; i < length; ++i) value[i] = static_cast<char>('a' + (n + i * 31) % 26);
  return value;
}

bool IsWhole(const std::string& value) {
  unsigned round = 0;
  return std::sscanf(value.c_str(), "round=%u ", &round) == 1 && value == BigValue(round);
}

// Runs in the forked child until killed; never returns into the test runner.
[[noreturn]] void WriteUntilKilled(const std::string& dir, uint32_t firstRound) {
  PrefStore store(dir);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);  // if the parent is gone
  for (uint32_t n = firstRound; std::chrono::steady_clock::now() < giveUp; ++n) {
    if (n % 16 == 0) store.DeleteAll();
    store.SetString("big" + std::to_string(n % 3), BigValue(n));
    store.SetInt("round", static_cast<int32_t>(n));
    store.SetFloat("half", static_cast<float>(n) / 2);
    if (n % 5 == 0) store.DeleteKey("big" + std::to_string((n + 1) % 3));
    if (n % 2 == 0) store.Flush();  // many commits, so kills land inside them
  }
  ::_exit(3);
}

TEST(PrefStoreCrashTest, KilledWriterLeavesAStoreOfWholeValues) {
  TempDir dir;
  const std::string file = dir.path + "/prefs.sqlite3";
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delayMicros(2000, 40000);
  int roundsWithValues = 0;
  Log::SetCapture(true);

  for (uint32_t kill = 0; kill < 50; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    // No store (and so no writer thread) is alive here: the child starts with one thread.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) WriteUntilKilled(dir.path, kill * 100000);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own: " << status;

    {
      RawDb raw(file);
      EXPECT_EQ(raw.Rows("PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
    }
    PrefStore store(dir.path);
    ASSERT_TRUE(store.persistent());
    const std::string log = Log::TakeCaptured();
    EXPECT_EQ(log, "") << "the store did not open cleanly";
    int big = 0;
    for (const auto& [key, value] : store.Snapshot()) {
      if (key == "round") {
        EXPECT_TRUE(std::holds_alternative<int32_t>(value));
      } else if (key == "half") {
        EXPECT_TRUE(std::holds_alternative<float>(value));
      } else {
        ASSERT_TRUE(std::holds_alternative<std::string>(value)) << key;
        EXPECT_TRUE(IsWhole(std::get<std::string>(value))) << key << " is torn";
        ++big;
      }
    }
    if (big > 0) ++roundsWithValues;
  }
  Log::SetCapture(false);
  // Kills that all land before the first commit would prove nothing.
  EXPECT_GE(roundsWithValues, 25);
}

}  // namespace
