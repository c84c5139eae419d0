/*
 * Tests the log of changes that a preference store can write, and the search that matches such a
 * log against the rows a store holds afterwards. The first test makes changes through the store,
 * closes it and compares the log with the database. The second turns a change into a line and back
 * and refuses damaged lines. The last needs no files: it hands made-up rows and changes to the
 * search.
 */
#include "engine/storage/change_log.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"
#include "tests/engine/pref_store_test_util.h"

using namespace engine;
using prefs::Change;
using prefs::StoredRows;
using prefs_test::TempDir;

namespace {

// Fails the calling test if any line was refused. An unfinished last line does not count as
// refused: the torn log below goes through here as well.
std::vector<Change> ReadLog(const std::string& file) {
  size_t refused = 0;
  std::vector<Change> out = prefs::ReadChangeLog(file, &refused);
  EXPECT_EQ(refused, 0u);
  return out;
}

// What a kill test relies on: each change is logged in the order it was made, and the
// hash logged for a value is the hash of that value as it reads back from the file.
TEST(ChangeLogTest, TheStoreLogsEachChangeWithTheHashOfWhatReadsBack) {
  TempDir dir;
  const std::string log = dir.path + "/changes.log";
  struct Case {
    std::string key;
    PrefStore::Value value;
  };
  // Values that are easily altered on their way to the file and back. NaN is unequal even to
  // itself and -0.0 equals 0.0, so the check below compares hashes and not the values.
  const std::vector<Case> cases = {
      {"zero", 0},
      {"min", std::numeric_limits<int32_t>::min()},
      {"tenth", 0.1f},
      {"minus zero", -0.0f},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"minus nan", -std::numeric_limits<float>::signaling_NaN()},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"empty", std::string()},
      {"turkish", std::string("çğış ÇĞİŞ")},
      {"big", std::string(300000, 'x')},
  };
  {
    // The block closes the store before its log and its database are read.
    PrefStore store(dir.path);
    ASSERT_TRUE(store.LogChangesTo(log));
    store.SetInt("gone", 5);
    store.DeleteKey("gone");
    for (const Case& c : cases) {
      if (auto* i = std::get_if<int32_t>(&c.value)) store.SetInt(c.key, *i);
      if (auto* f = std::get_if<float>(&c.value)) store.SetFloat(c.key, *f);
      if (auto* s = std::get_if<std::string>(&c.value)) store.SetString(c.key, *s);
    }
  }
  std::vector<Change> made = ReadLog(log);
  // The two extra changes are the set and the delete of "gone". They come first, so case i is
  // change i + 2 further down.
  ASSERT_EQ(made.size(), cases.size() + 2);
  EXPECT_EQ(made[0].op, Change::Op::Set);
  EXPECT_EQ(made[1].op, Change::Op::Delete);
  EXPECT_EQ(made[1].key, "gone");
  for (size_t i = 1; i < made.size(); ++i) EXPECT_GE(made[i].micros, made[i - 1].micros);

  prefs::StoredMap read;
  ASSERT_TRUE(prefs::PrefDatabase::Open(dir.path + "/prefs.sqlite3", read));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].key);
    const Change& c = made[i + 2];
    EXPECT_EQ(c.key, cases[i].key);
    ASSERT_TRUE(read.count(c.key));
    EXPECT_EQ(prefs::RowOf(read.at(c.key)), prefs::StoredRow(c.kind, c.hash));
  }
  EXPECT_FALSE(read.count("gone"));

  // Erasing everything is one line.
  {
    PrefStore store(dir.path);
    ASSERT_TRUE(store.LogChangesTo(log));
    store.DeleteAll();
  }
  made = ReadLog(log);
  // The store opened the second time adds to the same log: 11 cases, two changes for "gone" and
  // one clear make 14. Erasing is not logged as a delete for each key.
  ASSERT_EQ(made.size(), cases.size() + 3);
  EXPECT_EQ(made.back().op, Change::Op::Clear);
}

TEST(ChangeLogTest, LinesReadBackAndTornOnesAreRefused) {
  {  // the last line cut short by a kill, before its line break, is left out
    TempDir dir;
    // The third line would parse, with the key "lon", but that may be the start of a longer key.
    // Only the line break proves a line whole.
    std::ofstream(dir.path + "/log") << "1 set int 1f a\n2 set int 2f b\n3 set int 3f lon";
    std::vector<Change> read = ReadLog(dir.path + "/log");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].key, "b");
  }
  // The hash has its top bit set, so it must survive as a full unsigned 64-bit number. The key
  // comes last on its line, which lets it contain spaces.
  const Change set{1234567, Change::Op::Set, "string", 0xfeedbeefcafe0001ull, "a key with spaces"};
  std::optional<Change> back = prefs::ParseChange(prefs::FormatChange(set));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->micros, set.micros);
  EXPECT_EQ(back->op, set.op);
  EXPECT_EQ(back->kind, set.kind);
  EXPECT_EQ(back->hash, set.hash);
  EXPECT_EQ(back->key, set.key);
  const std::string line = prefs::FormatChange(set);
  // The cuts leave nothing, part of the time, no kind, no hash, and half a hash without a key. A
  // cut inside the key is not tried, since it leaves a well-formed line with a shorter key.
  for (size_t cut : {size_t{0}, size_t{3}, line.find(" set") + 4, line.find("string") + 7, line.find("cafe")})
    EXPECT_FALSE(prefs::ParseChange(line.substr(0, cut))) << line.substr(0, cut);
  // An unknown operation, an unknown kind and a time that is not a number are each refused.
  EXPECT_FALSE(prefs::ParseChange("12 put int 1f k"));
  EXPECT_FALSE(prefs::ParseChange("12 set bool 1f k"));
  EXPECT_FALSE(prefs::ParseChange("x12 set int 1f k"));
}

// The store after a kill holds the world as it was after some first changes, or it is
// in no state the game passed through.
TEST(ChangeLogTest, TheLongestPrefixThatGivesTheStoreIsFound) {
  // The time is 0 throughout: the search goes by the order of the list.
  auto set = [](const std::string& key, uint64_t hash) { return Change{0, Change::Op::Set, "int", hash, key}; };
  const Change erase{0, Change::Op::Delete, "-", 0, "a"};
  const Change clear{0, Change::Op::Clear, "-", 0, "-"};
  auto rows = [](std::initializer_list<std::pair<const char*, uint64_t>> list) {
    StoredRows r;
    for (auto [key, hash] : list) r[key] = {"int", hash};
    return r;
  };
  struct Case {
    const char* what;
    StoredRows before;
    std::vector<Change> changes;
    StoredRows after;
    // 0 means that the store is as it was before any change; nullopt means that no prefix gives
    // the store.
    std::optional<size_t> prefix;
  };
  // For "back to an earlier value", prefixes 0, 1 and 2 leave a at 1, 2 and 1. Both 0 and 2 match,
  // and the longer wins. For "the second without the first", the prefixes give a=1, then a=2, then
  // a=2 with b=3; none is a=1 with b=3, so a later change was saved without an earlier one.
  const std::vector<Case> cases = {
      {"nothing made, nothing changed", rows({{"a", 1}}), {}, rows({{"a", 1}}), 0},
      {"nothing saved yet", rows({{"a", 1}}), {set("a", 2), set("b", 3)}, rows({{"a", 1}}), 0},
      {"the first saved", rows({{"a", 1}}), {set("a", 2), set("b", 3)}, rows({{"a", 2}}), 1},
      {"all saved", rows({{"a", 1}}), {set("a", 2), set("b", 3)}, rows({{"a", 2}, {"b", 3}}), 2},
      {"the second without the first", rows({{"a", 1}}), {set("a", 2), set("b", 3)}, rows({{"a", 1}, {"b", 3}}),
       std::nullopt},
      {"a value the game never set", rows({{"a", 1}}), {set("a", 2)}, rows({{"a", 9}}), std::nullopt},
      {"a key of another kind", rows({{"a", 1}}), {set("a", 2)}, StoredRows{{"a", {"float", 2}}}, std::nullopt},
      {"back to an earlier value: the later time", rows({{"a", 1}}), {set("a", 2), set("a", 1)}, rows({{"a", 1}}),
       2},
      {"a delete saved", rows({{"a", 1}, {"b", 2}}), {erase}, rows({{"b", 2}}), 1},
      {"erased, then one set", rows({{"a", 1}, {"b", 2}}), {clear, set("c", 3)}, rows({{"c", 3}}), 2},
      {"erased, not yet saved", rows({{"a", 1}, {"b", 2}}), {clear, set("c", 3)}, rows({{"a", 1}, {"b", 2}}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(prefs::LongestMatchingPrefix(c.before, c.changes, c.after), c.prefix);
  }
}

}  // namespace
