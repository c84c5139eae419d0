/*
 * Checks the preference store from three sides: its typed getters and setters, a raw SQLite
 * connection on the same file, and the text it logs. Each fixture test works in a fresh folder,
 * and closing a store and opening another there is how a test tells what reached the disk from
 * what was only in memory. Put and ExpectHolds turn a variant value into calls of the kind it
 * holds, so tables of cases can mix kinds. The tests near the end cover the rules for the data and
 * photo folders, and the static PlayerPrefs front, whose binding is shared by the whole process.
 */
#include "engine/storage/pref_store.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/storage/data_dir.h"
#include "tests/engine/pref_store_test_util.h"

using namespace engine;
using prefs_test::RawDb;
using prefs_test::TempDir;

namespace {

// The folder is a member, so it is removed only after TearDown, when the stores a test keeps in
// locals are already closed. Log capture is switched on before the body, so what the first Open
// logs is caught too.
struct PrefStoreTest : ::testing::Test {
  TempDir dir;
  void SetUp() override { Log::SetCapture(true); }
  void TearDown() override { Log::SetCapture(false); }
  std::unique_ptr<PrefStore> Open() { return std::make_unique<PrefStore>(dir.path); }
  std::string File() const { return dir.path + "/prefs.sqlite3"; }
};

// get_if gives a pointer only for the kind the variant holds, so one of the three setters runs. A
// kind added to Value needs a line here, or its cases would set nothing.
void Put(PrefStore& store, const std::string& key, const PrefStore::Value& value) {
  if (auto* i = std::get_if<int32_t>(&value)) store.SetInt(key, *i);
  if (auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
  if (auto* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

// `key` holds exactly `value` (or nothing): the getters of the other kinds give their defaults.
void ExpectHolds(const PrefStore& store, const std::string& key, const std::optional<PrefStore::Value>& value) {
  SCOPED_TRACE(key);
  EXPECT_EQ(store.HasKey(key), value.has_value());
  // Each pointer is null both when nothing is expected and when another kind is, so the checks
  // below need one expression: the value if the kind fits, else the default passed in. The
  // defaults -7, -7.5 and "none" are values no test stores, so a default cannot pass for a stored
  // value.
  const auto* i = value ? std::get_if<int32_t>(&*value) : nullptr;
  const auto* f = value ? std::get_if<float>(&*value) : nullptr;
  const auto* s = value ? std::get_if<std::string>(&*value) : nullptr;
  EXPECT_EQ(store.GetInt(key, -7), i ? *i : -7);
  // NaN is unequal to itself, so EXPECT_EQ would fail even for a correctly kept NaN.
  if (f && std::isnan(*f))
    EXPECT_TRUE(std::isnan(store.GetFloat(key, -7.5f)));
  else
    EXPECT_EQ(store.GetFloat(key, -7.5f), f ? *f : -7.5f);
  EXPECT_EQ(store.GetString(key, "none"), s ? *s : "none");
}

TEST_F(PrefStoreTest, EachKindKeepsItsValueAndOthersGiveTheDefault) {
  struct Case {
    std::string key;
    PrefStore::Value value;
  };
  // The value with a NUL inside is given its length of 3, because a std::string made from the bare
  // literal would end after the "a".
  const std::vector<Case> cases = {
      {"int", 42},
      {"int_min", std::numeric_limits<int32_t>::min()},
      {"int_max", std::numeric_limits<int32_t>::max()},
      {"float", 2.5f},
      {"float_negative_zero", -0.0f},
      {"float_tiny", 1e-38f},
      {"float_max", std::numeric_limits<float>::max()},
      {"float_infinity", -std::numeric_limits<float>::infinity()},
      {"float_nan", std::numeric_limits<float>::quiet_NaN()},
      {"string", std::string("Merhaba dünya")},
      {"string_empty", std::string()},
      {"string_with_nul", std::string("a\0b", 3)},
      {"string_big", std::string(200 * 1024, 'x')},
      {"", std::string("an empty key is a key")},
  };
  auto store = Open();
  ASSERT_TRUE(store->persistent());
  // All keys are set before the first is checked, so a write that disturbed another key would
  // show.
  for (const Case& c : cases) Put(*store, c.key, c.value);
  ExpectHolds(*store, "absent", std::nullopt);
  for (const Case& c : cases) ExpectHolds(*store, c.key, c.value);

  store.reset();  // closing flushes
  // The old store is reset first: a plain assignment would construct the new one while the old one
  // still had the file open.
  store = Open();
  ExpectHolds(*store, "absent", std::nullopt);
  for (const Case& c : cases) ExpectHolds(*store, c.key, c.value);
  auto snapshot = store->Snapshot();
  ASSERT_EQ(snapshot.size(), cases.size());
  for (const Case& c : cases) {
    // Comparing the variants would compare NaN with itself and fail; ExpectHolds has already
    // checked this key.
    if (c.key != "float_nan") {
      EXPECT_EQ(snapshot.at(c.key), c.value) << c.key;
    }
  }
  // Capture has run since before the first Open, so neither the two opens nor the writes may have
  // logged a line.
  EXPECT_EQ(Log::TakeCaptured(), "");
}

// The kind changes twice: from int to string with no Flush between, and from string to float once
// the string has been flushed. The raw query then shows a single row for the key, with the new
// kind beside the new value.
TEST_F(PrefStoreTest, SettingAnotherKindReplacesTheKey) {
  auto store = Open();
  store->SetInt("k", 1);
  store->SetString("k", "text");
  ExpectHolds(*store, "k", std::string("text"));
  store->Flush();
  store->SetFloat("k", 0.5f);
  store.reset();
  store = Open();
  ExpectHolds(*store, "k", 0.5f);
  RawDb raw(File());
  EXPECT_EQ(raw.Rows("SELECT kind, value FROM prefs WHERE key = 'k'"),
            (std::vector<std::vector<std::string>>{{"float", "0.5"}}));
}

// The same changes, once folded into one write and once written step by step:
// both must end as the changes applied in order.
TEST_F(PrefStoreTest, DeletesThenSetsEndAsTheSets) {
  for (bool flushEachStep : {false, true}) {
    SCOPED_TRACE(flushEachStep ? "flushed each step" : "one write");
    auto store = Open();
    // In the first round the || stops before Flush is called; in the second every step must flush
    // successfully before the next change is made.
    auto step = [&] { EXPECT_TRUE(!flushEachStep || store->Flush()); };
    // Both rounds share the fixture's folder, so this clears the "a" and "d" that the first round
    // leaves on disk.
    store->DeleteAll();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetString("c", "x");
    step();
    store->DeleteKey("b");
    // Deleting a key that does not exist must neither fail a flush nor disturb the other keys.
    store->DeleteKey("never set");
    step();
    ExpectHolds(*store, "b", std::nullopt);
    store->DeleteAll();
    step();
    // "a" was also set before the DeleteAll, so it must come back as 3. Were the delete applied
    // after the sets it would be missing, and were it lost "c" would still be there.
    store->SetInt("a", 3);
    store->SetFloat("d", 1.5f);
    step();
    store->DeleteKey("d");
    store->SetFloat("d", 2.5f);

    // The first pass checks the live store, the second what a reopened store reads from the file.
    // The size of 2 rules out leftover keys that the four checks do not name.
    for (int pass = 0; pass < 2; ++pass) {
      ExpectHolds(*store, "a", 3);
      ExpectHolds(*store, "b", std::nullopt);
      ExpectHolds(*store, "c", std::nullopt);
      ExpectHolds(*store, "d", 2.5f);
      EXPECT_EQ(store->Snapshot().size(), 2u);
      store.reset();
      store = Open();
    }
  }
}

TEST_F(PrefStoreTest, FlushPutsChangesOnDiskAndTheWriterDoesWithoutIt) {
  auto store = Open();
  store->SetString("flushed", std::string(120 * 1024, 'f'));
  EXPECT_TRUE(store->Flush());
  // A second connection sees only committed rows, so finding the value here shows that Flush had
  // committed it. The length is 120 * 1024 = 122880.
  RawDb raw(File());
  EXPECT_EQ(raw.Rows("SELECT kind, length(value) FROM prefs WHERE key = 'flushed'"),
            (std::vector<std::vector<std::string>>{{"string", "122880"}}));

  // No flush: the writer thread saves it on its own (bounded wait).
  store->SetInt("unflushed", 5);
  std::vector<std::vector<std::string>> rows;
  // Looks up to 200 times, 10 ms apart, so it gives up after about 2 seconds and goes on as soon
  // as the row appears. Each call of Rows runs a new statement and so can see a commit made since
  // the last one.
  for (int i = 0; i < 200 && rows.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    rows = raw.Rows("SELECT value FROM prefs WHERE key = 'unflushed'");
  }
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"5"}}));
}

// Rows as a hand edit can leave them (the CHECK can be switched off too).
TEST_F(PrefStoreTest, RowsOfTheWrongKindAreLoggedAndAbsent) {
  // The value is pasted into the INSERT as it stands, so its quotes decide what is stored: "'abc'"
  // is text, 2147483648 a number. The last field is a part of the reason expected in the log.
  struct Bad {
    const char* key;
    const char* kind;
    const char* value;  // SQL
    const char* why;
  };
  // The two int bounds are missed by one: int32 ends at 2147483647 and at -2147483648.
  const std::vector<Bad> bad = {
      {"int_text", "int", "'abc'", "not an integer"},
      {"int_text_huge", "int", "'99999999999'", "out of the int32 range"},
      {"int_above", "int", "2147483648", "out of the int32 range"},
      {"int_below", "int", "-2147483649", "out of the int32 range"},
      {"int_fraction", "int", "1.5", "not a whole number"},
      {"int_null", "int", "NULL", "NULL"},
      {"float_text", "float", "'fast'", "not a number"},
      {"float_huge", "float", "1e300", "out of the float range"},
      {"float_blob", "float", "x'00ff'", "blob"},
      {"string_number", "string", "5", "not text"},
      {"string_null", "string", "NULL", "NULL"},
      {"kind_unknown", "bool", "1", "unknown kind"},
  };
  struct Good {
    const char* key;
    const char* kind;
    const char* value;
    PrefStore::Value expected;
  };
  // The stored type differs from the kind in the first four rows, but each converts without loss,
  // such as the text '-12' to -12 and the real 3.0 to 3.
  const std::vector<Good> good = {
      {"int_as_text", "int", "'-12'", -12},
      {"int_as_real", "int", "3.0", 3},
      {"float_as_int", "float", "3", 3.0f},
      {"float_as_text", "float", "'0.25'", 0.25f},
      {"string_plain", "string", "'ok'", std::string("ok")},
  };
  Open().reset();  // creates the table
  {
    RawDb raw(File());
    // This holds for this connection only. Without it a CHECK on the kind would refuse the 'bool'
    // row.
    raw.Exec("PRAGMA ignore_check_constraints = ON");
    for (const Bad& b : bad)
      raw.Exec(std::string("INSERT INTO prefs VALUES ('") + b.key + "', '" + b.kind + "', " + b.value + ")");
    for (const Good& g : good)
      raw.Exec(std::string("INSERT INTO prefs VALUES ('") + g.key + "', '" + g.kind + "', " + g.value + ")");
  }

  auto store = Open();
  // Taken before any getter runs, so the complaints must come from opening the store.
  std::string log = Log::TakeCaptured();
  for (const Bad& b : bad) {
    ExpectHolds(*store, b.key, std::nullopt);
    // The closing quote after the key keeps 'int_text' from matching the line of 'int_text_huge'.
    std::string head = std::string("'") + b.key + "' (kind '" + b.kind + "')";
    size_t at = log.find(head);
    ASSERT_NE(at, std::string::npos) << head << " not in\n" << log;
    // Cut at the line's end, so the reason must stand in this key's own line and not in another
    // row's. If no newline follows, the count is larger than what is left and substr stops at the
    // end of the log.
    std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(line.find(b.why), std::string::npos) << line;
  }
  for (const Good& g : good) ExpectHolds(*store, g.key, g.expected);
  EXPECT_EQ(log.find("int_as_text"), std::string::npos) << log;

  // A bad row is kept until the game writes the key again.
  store->SetInt("int_text", 8);
  store.reset();
  store = Open();
  ExpectHolds(*store, "int_text", 8);
  // Searched with its quotes, because 'int_text_huge' still holds a bad value and may be logged
  // again.
  EXPECT_EQ(Log::TakeCaptured().find("'int_text'"), std::string::npos);
}

TEST_F(PrefStoreTest, AnUnreadableFileIsMovedAsideAndAFreshStoreWorks) {
  // The make functions capture nothing, so they convert to plain function pointers; everything
  // they need comes through the file path.
  struct Case {
    const char* name;
    void (*make)(const std::string& file);
    bool bytesKept;  // the aside file is byte for byte the one found
    bool salvages;   // the readable rows, both sides of the damage, go into the fresh store
  };
  // Three ways to be unreadable: a file that is no database at all, a database with one ruined
  // page, and a sound database whose prefs table has other columns.
  const std::vector<Case> cases = {
      {"not a database",
       [](const std::string& file) {
         std::ofstream out(file, std::ios::binary);
         for (int i = 0; i < 1000; ++i) out << "this is not a database\n";
       },
       true, false},
      {"damaged pages",
       [](const std::string& file) {
         {
           // The connection must close before the file is overwritten: closing the last one moves
           // the WAL's contents into the main file, where the junk has to land.
           RawDb raw(file);
           raw.Exec("PRAGMA journal_mode = WAL");
           raw.Exec(
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN ('int', 'float', "
               "'string')), value)");
           // Makes k1 to k300, each with 900 letters. About four such rows fit in a 4096-byte
           // page, so the table takes some 75 pages.
           raw.Exec(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
               "INSERT INTO prefs SELECT 'k' || i, 'string', printf('%.*c', 900, 'v') FROM n");
         }
         // A page of rows half way through the table: the rows before it stay readable.
         std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
         // 40 * 4096 skips the first 40 pages, which leaves rows on both sides of the damage.
         io.seekp(40 * 4096);
         std::string junk(4096, '\xa5');
         io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       },
       true, true},
      {"a prefs table of another shape",
       [](const std::string& file) {
         RawDb raw(file);
         raw.Exec("CREATE TABLE prefs(name TEXT, amount INTEGER)");
         raw.Exec("INSERT INTO prefs VALUES ('apples', 3)");
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a folder of its own, so the search for files moved aside cannot find those of
    // an earlier case.
    TempDir folder;
    const std::string file = folder.path + "/prefs.sqlite3";
    c.make(file);
    std::ifstream in(file, std::ios::binary);
    // Read before the store opens, since opening it moves the file. The extra parentheses keep the
    // line from being parsed as a function declaration.
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Drops what was captured so far, so the log read after the constructor belongs to this case
    // alone.
    Log::TakeCaptured();

    auto store = std::make_unique<PrefStore>(folder.path);
    EXPECT_TRUE(store->persistent());
    std::string log = Log::TakeCaptured();
    EXPECT_NE(log.find("[error] prefs: " + file), std::string::npos) << log;
    EXPECT_NE(log.find("moved the unreadable store to " + file + ".corrupt-"), std::string::npos) << log;

    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
      const std::string name = entry.path().filename().string();
      // rfind from position 0 tests for the prefix only. The -wal and -shm companions may be moved
      // along with the database and must not count as further stores.
      if (name.rfind("prefs.sqlite3.corrupt-", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm"))
        aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u) << log;
    if (c.bytesKept) {
      std::ifstream kept(aside[0], std::ios::binary);
      EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), original);
    }

    const auto kept = store->Snapshot();
    // k1 and k300 are the first and last rows written, one on each side of the damaged page, so
    // having both shows that reading went on past the damage.
    EXPECT_EQ(kept.count("k1") && kept.count("k300"), c.salvages);
    EXPECT_EQ(log.find("readable values in the fresh store") != std::string::npos, c.salvages) << log;
    // A salvaged value must be whole; for the cases that salvage nothing the loop has nothing to
    // check.
    for (const auto& [key, value] : kept) EXPECT_EQ(value, PrefStore::Value(std::string(900, 'v'))) << key;

    store->SetString("fresh", "yes");
    store.reset();
    store = std::make_unique<PrefStore>(folder.path);
    ExpectHolds(*store, "fresh", std::string("yes"));
    // The salvaged rows must have been saved as well, not only held in memory: the reopened store
    // has all of them and "fresh".
    EXPECT_EQ(store->Snapshot().size(), kept.size() + 1);
    EXPECT_EQ(Log::TakeCaptured(), "");
  }
}

TEST_F(PrefStoreTest, AFolderThatCannotBeWrittenGivesAMemoryOnlyStore) {
  // A regular file in the way stops even root, unlike a folder's mode.
  std::ofstream(dir.path + "/file") << "in the way";
  // The path runs through a regular file, so no folder can be made there.
  PrefStore store(dir.path + "/file/data");
  EXPECT_FALSE(store.persistent());
  EXPECT_NE(Log::TakeCaptured().find("memory only"), std::string::npos);
  store.SetInt("k", 4);
  ExpectHolds(store, "k", 4);
  // The value can be read back, yet Flush reports false because nothing reached a disk.
  EXPECT_FALSE(store.Flush());
}

TEST_F(PrefStoreTest, FoldersAre0700AndFiles0600WhateverTheUmask) {
  // With no umask the modes seen are exactly the ones asked for; a usual mask such as 022 would
  // hide a file created with 0666 by turning it into 0644. The mask belongs to the whole process,
  // so it is put back at the end.
  const mode_t oldMask = ::umask(0);
  const std::string data = dir.path + "/a/b/c";
  auto mode = [](const std::string& path) {
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // Keeps the permission bits and drops the file type that st_mode also carries.
    return st.st_mode & 07777;
  };
  {
    PrefStore store(data);
    store.SetInt("k", 1);
    ASSERT_TRUE(store.Flush());
    for (const char* folder : {"/a", "/a/b", "/a/b/c"}) EXPECT_EQ(mode(dir.path + folder), 0700u) << folder;
    // Checked while the store is open and after a flush, because SQLite normally deletes the -wal
    // and -shm files when the last connection closes.
    for (const char* file : {"/prefs.sqlite3", "/prefs.sqlite3-wal", "/prefs.sqlite3-shm"})
      EXPECT_EQ(mode(data + file), 0600u) << file;
  }
  // A file loosened by hand is tightened at the next open.
  ::chmod((data + "/prefs.sqlite3").c_str(), 0666);
  { PrefStore store(data); }
  EXPECT_EQ(mode(data + "/prefs.sqlite3"), 0600u);
  EXPECT_EQ(mode(dir.path + "/a"), 0700u);
  ::umask(oldMask);
}

TEST(DataDirTest, FollowsTheXdgRules) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* expected;
  };
  // A relative or empty variable counts as unset, so both fall back to the folder under HOME.
  const Case cases[] = {
      {"/x/data", "/home/u", "/x/data/school"},
      {nullptr, "/home/u", "/home/u/.local/share/school"},
      {"relative/data", "/home/u", "/home/u/.local/share/school"},
      {"", "/home/u", "/home/u/.local/share/school"},
  };
  // Copies the text, since a later setenv may invalidate the pointer from getenv. The optional
  // keeps unset apart from empty, so restore can put back either.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v)
      ::setenv(name, v->c_str(), 1);
    else
      ::unsetenv(name);
  };
  const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  for (const Case& c : cases) {
    if (c.xdg)
      ::setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", c.home, 1);
    EXPECT_EQ(DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  restore("XDG_DATA_HOME", xdg);
  restore("HOME", home);
}

// Photos go to "School" in the pictures folder: $XDG_PICTURES_DIR, else the line of
// user-dirs.dirs, else ~/Pictures.
TEST(PhotosDir, TheVariableThenTheUserDirsLineThenPictures) {
  // The variable and the text of user-dirs.dirs are passed in as arguments, so these cases touch
  // neither the environment nor a real file.
  struct Case {
    const char* what;
    const char* variable;
    std::string userDirs;
    std::string expected;
  };
  const Case cases[] = {
      {"the variable wins", "/media/pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/media/pics/School"},
      {"a relative variable is ignored", "pics", "", "/home/u/Pictures/School"},
      {"no variable, no file", nullptr, "", "/home/u/Pictures/School"},
      {"the line under the home folder", nullptr,
       "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Resimler\"\n",
       "/home/u/Resimler/School"},
      {"an absolute line, with a slash at its end", nullptr, "XDG_PICTURES_DIR=\"/data/photos/\"", "/data/photos/School"},
      {"the last line wins", nullptr, "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"", "/home/u/B/School"},
      {"the home folder itself: switched off", nullptr, "XDG_PICTURES_DIR=\"$HOME/\"", "/home/u/Pictures/School"},
      {"unquoted or relative lines are skipped", nullptr, "XDG_PICTURES_DIR=$HOME/X\nXDG_PICTURES_DIR=\"X\"",
       "/home/u/Pictures/School"},
      {"a longer name is not the line", nullptr, "XDG_PICTURES_DIR_OLD=\"$HOME/Old\"", "/home/u/Pictures/School"},
  };
  for (const Case& c : cases) EXPECT_EQ(PhotosDirFrom("/home/u", c.variable, c.userDirs), c.expected) << c.what;
  // Without a home folder, a variable or a line there is nothing to build a path on, and the
  // result is empty.
  EXPECT_EQ(PhotosDirFrom("", nullptr, ""), "");
}

TEST_F(PrefStoreTest, PlayerPrefsUsesTheBoundStoreElseMemory) {
  const LogLevel oldLevel = Log::Level();
  Log::SetLevel(LogLevel::Debug);
  PlayerPrefs::Bind(nullptr);
  // The memory-only store outlives each binding, so values from earlier use in this process are
  // cleared first.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("k", 3);
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
  EXPECT_FALSE(PlayerPrefs::store()->persistent());
  std::string log = Log::TakeCaptured();
  const std::string note = "no store bound";
  ASSERT_NE(log.find(note), std::string::npos) << log;
  // The second search starts one character past the first hit, so it finds only a repeat: several
  // calls without a store give one note.
  EXPECT_EQ(log.find(note, log.find(note) + 1), std::string::npos) << "noted more than once:\n" << log;

  {
    auto store = Open();
    PlayerPrefs::Bind(store.get());
    EXPECT_EQ(PlayerPrefs::store(), store.get());
    // The "k" set without a store stays in memory and is not copied into the store bound later.
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    PlayerPrefs::SetString("s", "bound");
    PlayerPrefs::SetFloat("f", 0.75f);
    PlayerPrefs::Save();
    EXPECT_EQ(store->GetString("s"), "bound");
    PlayerPrefs::DeleteKey("f");
    EXPECT_FALSE(store->HasKey("f"));
    // PlayerPrefs holds a plain pointer that it does not own, so it must be unbound before the
    // store is destroyed at the end of this block.
    PlayerPrefs::Bind(nullptr);
  }
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);  // the memory-only store again
  // The note appears once more after unbinding, so it is given once for each time without a store,
  // not once per process.
  EXPECT_NE(Log::TakeCaptured().find(note), std::string::npos);
  Log::SetLevel(oldLevel);
}

}  // namespace
