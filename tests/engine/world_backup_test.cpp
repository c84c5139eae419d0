// The world copies (engine/storage/world_backup.h) and the players' stores
// (engine/storage/player_stores.h), on files in a fresh folder.

#include "engine/storage/world_backup.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/player_stores.h"
#include "engine/storage/pref_store.h"
#include "tests/engine/pref_store_test_util.h"

using namespace engine;
using prefs_test::RawDb;
using prefs_test::TempDir;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The CHECK refuses a row of unknown kind at insert. The value column has no declared type, so
// SQLite stores what it is given: '12' stays text and 7 stays an integer, which the cases below
// depend on.
constexpr const char* kTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), value)";

struct WorldBackupTest : ::testing::Test {
  TempDir dir;
  // Members are initialised in declaration order, so dir must stay above this one, whose
  // initialiser reads its path.
  std::string world = dir.path + "/prefs.sqlite3";
  void SetUp() override { Log::SetCapture(true); }
  void TearDown() override { Log::SetCapture(false); }
  std::string File(const std::string& name) const { return dir.path + "/" + name; }
};

// Each case starts from a valid table and changes one thing, so the reason returned can be tied to
// that change.
TEST_F(WorldBackupTest, TheCheckTakesOnlyTheStoresTableWithValuesOfTheirKinds) {
  struct Case {
    const char* what;
    std::string sql;  // run on a database with the store's table
    // Only a part of the reason is matched, so its wording may grow around these words.
    const char* why;  // "" when taken
  };
  const Case cases[] = {
      {"an empty world", "", ""},
      {"every kind", "INSERT INTO prefs VALUES ('i', 'int', 3), ('f', 'float', 0.5), ('n', 'float', 'nan'), ('s', 'string', '[]')", ""},
      {"numbers a hand wrote as text", "INSERT INTO prefs VALUES ('i', 'int', '12'), ('f', 'float', '2.5')", ""},
      {"an int beyond 32 bits", "INSERT INTO prefs VALUES ('i', 'int', 4294967296)", "out of the int32 range"},
      {"a number for a string", "INSERT INTO prefs VALUES ('s', 'string', 7)", "not text"},
      {"a blob", "INSERT INTO prefs VALUES ('b', 'string', x'00ff')", "blob"},
      {"a NULL", "INSERT INTO prefs VALUES ('z', 'int', NULL)", "NULL"},
      {"an unknown kind", "PRAGMA ignore_check_constraints = 1; INSERT INTO prefs VALUES ('k', 'blob', 1)", "unknown kind"},
      {"a key that is no text", "INSERT INTO prefs VALUES (x'01', 'int', 1)", "key is not text"},
      {"another table", "CREATE TABLE notes(x)", "the table \"notes\""},
      {"a view", "CREATE VIEW everything AS SELECT * FROM prefs", "the view \"everything\""},
      {"an index", "CREATE INDEX by_kind ON prefs(kind)", "the index \"by_kind\""},
      {"a column more", "ALTER TABLE prefs ADD COLUMN extra", "not the saved world's"},
      {"a column less", "ALTER TABLE prefs DROP COLUMN value", "not the saved world's"},
      {"no primary key", "DROP TABLE prefs; CREATE TABLE prefs(key TEXT NOT NULL, kind TEXT NOT NULL, value)",
       "not the saved world's"},
      {"no prefs table", "DROP TABLE prefs", "no prefs table"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A file for each case, since several cases alter or drop the table and would spoil it for the
    // next.
    const std::string file = File("case" + std::to_string(++n));
    RawDb db(file);
    db.Exec(kTable);
    if (!c.sql.empty()) db.Exec(c.sql);
    const std::string why = CheckWorldCopy(db.db);
    // An accepted case needs its own comparison: find("") succeeds at 0 in any string, so the
    // other branch would pass whatever reason came back.
    if (*c.why == '\0')
      EXPECT_EQ(why, "") << c.what;
    else
      EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
  }
}

TEST_F(WorldBackupTest, AWorldAKillLeftWithItsWalIsKeptWholeAndItsWalGoesWithIt) {
  {
    // The inner scope closes this connection before the import, which refuses a world that is open
    // elsewhere.
    RawDb game(world);
    game.Exec("PRAGMA journal_mode=WAL");
    game.Exec(kTable);
    game.Exec("INSERT INTO prefs VALUES ('CAMERA_POSITION', 'float', 60.0)");
    // As after kill -9: the last change is only in the -wal.
    sqlite3_db_config(game.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  // Closing the last connection normally checkpoints and deletes the -wal. This guards the setup:
  // without the file the test would prove nothing about it.
  ASSERT_TRUE(std::filesystem::exists(world + "-wal"));
  const std::string copy = File("copy.sqlite3");
  {
    RawDb made(copy);
    made.Exec(kTable);
    made.Exec("INSERT INTO prefs VALUES ('CAMERA_POSITION', 'float', 30.0)");
  }
  std::string keptAs;
  ASSERT_EQ(ImportWorld(copy, world, &keptAs), "");
  // SQLite pairs a -wal with a database by name, so the old one must not stay beside the new
  // world.
  EXPECT_FALSE(std::filesystem::exists(world + "-wal"));
  // The old world held 60.0 and the copy 30.0, so the value tells which file is which. Reading
  // 60.0 here shows the change from the -wal was kept.
  EXPECT_EQ(RawDb(keptAs).Rows("SELECT value FROM prefs"), (Rows{{"60.0"}}));
  PrefStore store(dir.path);
  EXPECT_EQ(store.GetFloat("CAMERA_POSITION"), 30.0f);
}

TEST_F(WorldBackupTest, AFileCopiedStraightFromTheGameIsTakenAndNothingIsLeftBesideIt) {
  const std::string copy = File("copy.sqlite3");
  {
    RawDb game(copy);
    // WAL mode is recorded in the database file itself, so merely opening the copy later can
    // create a -wal and a -shm beside it.
    game.Exec("PRAGMA journal_mode=WAL");  // as the game's own file
    game.Exec(kTable);
    game.Exec("INSERT INTO prefs VALUES ('a', 'int', 1)");
  }
  ASSERT_EQ(ImportWorld(copy, world), "");
  EXPECT_FALSE(std::filesystem::exists(copy + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(copy + "-shm"));
  EXPECT_EQ(RawDb(world).Rows("SELECT key FROM prefs"), (Rows{{"a"}}));
}

TEST_F(WorldBackupTest, AWorldSQLiteCannotReadGoesAsideAsItIsWithItsCompanions) {
  std::ofstream(world) << "not a database at all, and longer than a header would be............................";
  // A companion that is no real WAL either; it should simply move along with its world.
  std::ofstream(world + "-wal") << "old";
  const std::string copy = File("copy.sqlite3");
  RawDb(copy).Exec(kTable);
  std::string keptAs;
  ASSERT_EQ(ImportWorld(copy, world, &keptAs), "");
  // Read as plain text, since SQLite could not open this file to compare it.
  std::ifstream kept(keptAs);
  std::string text;
  std::getline(kept, text);
  EXPECT_TRUE(text.starts_with("not a database at all"));
  EXPECT_TRUE(std::filesystem::exists(keptAs + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(world + "-wal"));
  // The copy has the table but no rows, so a count of 0 means it is now the world; the old bytes
  // could not be queried at all.
  EXPECT_EQ(RawDb(world).Rows("SELECT count(*) FROM prefs"), (Rows{{"0"}}));
}

TEST_F(WorldBackupTest, AWorldStillOpenElsewhereIsNotReplaced) {
  // This connection stays open through the whole test, and that is what the import must notice.
  RawDb other(world);  // the sqlite3 tool, say, reading the world
  other.Exec("PRAGMA journal_mode=WAL");
  other.Exec(kTable);
  other.Exec("INSERT INTO prefs VALUES ('a', 'int', 1)");
  const std::string copy = File("copy.sqlite3");
  RawDb(copy).Exec(kTable);
  EXPECT_NE(ImportWorld(copy, world).find("is open in another program"), std::string::npos);
  // The copy is empty, so still seeing 'a' shows the world was left in place.
  EXPECT_EQ(other.Rows("SELECT key FROM prefs"), (Rows{{"a"}}));
  // A refused import must not leave a set-aside world behind either.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path))
    EXPECT_FALSE(entry.path().filename().string().find("before-import") != std::string::npos) << entry.path();
}

struct PlayerStoresTest : WorldBackupTest {};

TEST_F(PlayerStoresTest, EachPlayerHasAStoreOfTheirOwnAndTheLastChoiceIsRemembered) {
  {
    PlayerStores players(dir.path);
    EXPECT_EQ(players.player(), 1);
    // PlayerPrefs is static, so it has to be bound to the chosen player's store for the calls
    // below to reach the right world.
    EXPECT_EQ(PlayerPrefs::store(), &players.store());
    PlayerPrefs::SetInt("who", 1);
    EXPECT_FALSE(std::filesystem::exists(File("player")));  // nobody chose yet
    ASSERT_TRUE(players.Choose(2));
    // The fallback -1 comes back because player 2's store has no "who"; a shared store would give
    // 1.
    EXPECT_EQ(PlayerPrefs::GetInt("who", -1), -1);
    PlayerPrefs::SetInt("who", 2);
    // A refused number returns false and leaves the choice at 2, as checked below.
    EXPECT_FALSE(players.Choose(5));
    EXPECT_FALSE(players.Choose(0));
    EXPECT_EQ(players.player(), 2);
    ASSERT_TRUE(players.Choose(1));
    EXPECT_EQ(PlayerPrefs::GetInt("who"), 1);
    ASSERT_TRUE(players.Choose(2));
    EXPECT_EQ(PlayerPrefs::GetInt("who"), 2);
    // While the game has its stores, an import cannot lock the folder.
    EXPECT_FALSE(DataDirLock(dir.path, DataDirLock::Mode::Exclusive).held());
  }
  // The block has ended and released the stores, so the same lock now succeeds. The temporary
  // gives it up again at the end of the statement, before the stores are reopened below.
  EXPECT_TRUE(DataDirLock(dir.path, DataDirLock::Mode::Exclusive).held());
  EXPECT_EQ(RawDb(File("prefs.sqlite3")).Rows("SELECT value FROM prefs WHERE key = 'who'"), (Rows{{"1"}}));
  EXPECT_EQ(RawDb(File("prefs-2.sqlite3")).Rows("SELECT value FROM prefs WHERE key = 'who'"), (Rows{{"2"}}));
  // The last accepted choice was 2, so a new object starts there and binds that player's store
  // without a call to Choose.
  PlayerStores again(dir.path);
  EXPECT_EQ(again.player(), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("who"), 2);
}

// Switching away must not discard a world: with no file to reload from, "first" and "third"
// survive only if each store's contents are kept.
TEST_F(PlayerStoresTest, WithoutAFolderEachPlayerKeepsTheirWorldInMemory) {
  PlayerStores players("");
  PlayerPrefs::SetString("world", "first");
  players.Choose(3);
  PlayerPrefs::SetString("world", "third");
  players.Choose(1);
  EXPECT_EQ(PlayerPrefs::GetString("world"), "first");
  players.Choose(3);
  EXPECT_EQ(PlayerPrefs::GetString("world"), "third");
}

}  // namespace
