// End to end: `school --export-world` and `--import-world`: a player's world copied
// out to one file, damaged copies refused with the world left as it was, and a good
// copy put back.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "e2e_support.h"
#include "engine/storage/data_dir.h"
#include "tests/engine/pref_store_test_util.h"

namespace {

using nlohmann::json;

// Reads in binary so that two stores can be compared byte for byte. A file that cannot be opened
// gives an empty string and no error.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening with both in and out keeps the file's length and its other bytes; out alone would cut it
// to nothing first. The bytes written replace as many from offset `at` on.
void Overwrite(const std::string& path, std::streamoff at, const std::string& bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(at);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bare names of the entries directly in the folder, not of those in folders below it. The set
// sorts them, so a comparison does not hang on the order the file system lists them in.
std::set<std::string> Files(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// The empty first argument is where AFileNameIsOnlyAName puts an `env -C` command before the
// binary.
e2e::Run School(const std::vector<std::string>& args) { return e2e::RunBinary("", args); }

// The camera x a world keeps, read by the game.
double StoredCamera(const std::string& dataDir, const std::vector<std::string>& extra = {}) {
  // The dump goes beside the data folder, not into it, so that listings of the data folder show
  // what the program itself put there.
  const std::string dump = dataDir + "/../camera.json";
  std::vector<std::string> args = {"--frames", "1", "--dump-state", dump};
  args.insert(args.end(), extra.begin(), extra.end());
  e2e::Run run = e2e::RunGame(dataDir, args);
  EXPECT_EQ(run.exitCode, 0) << run.log;
  json prefs = e2e::ReadJson(dump)["prefs"];
  // -1 means that no camera position is stored. The worlds here are played to 30, 45 and 60, so it
  // cannot pass for one of them.
  return prefs.contains("CAMERA_POSITION") ? prefs["CAMERA_POSITION"]["float"].get<double>() : -1;
}

// A world with the camera left at `x`, played through the home page's way out.
void PlayCameraTo(const std::string& dataDir, double x, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {"--scene", "Main", "--script", dataDir + "/../camera.txt"};
  args.insert(args.end(), extra.begin(), extra.end());
  // The stream is a temporary that closes at the end of this statement, so the script is wholly on
  // disk before the game is started to read it.
  std::ofstream(dataDir + "/../camera.txt") << "frames 5\ncamera " << x << "\nback\nframes 2\n";
  e2e::Run run = e2e::RunGame(dataDir, args);
  // A failed ASSERT returns from this helper alone; the calling test is marked as failed but runs
  // on.
  ASSERT_EQ(run.exitCode, 0) << run.log;
}

// Each test gets its own temporary folder, with the data folder inside it and the backup outside
// the data folder. The paths are built from `top`, and members are initialised in the order of
// declaration, so `top` has to stay first.
class WorldBackupEndToEnd : public ::testing::Test {
 protected:
  e2e::TempDir top;
  std::string data = top.File("data");
  std::string world = data + "/prefs.sqlite3";
  std::string backup = top.File("backup.sqlite3");

  void SetUp() override { std::filesystem::create_directory(data); }
};

TEST_F(WorldBackupEndToEnd, ACopyIsOneFileOfTheWorldThatOnlyItsOwnerReads) {
  PlayCameraTo(data, 30);
  e2e::Run run = School({"--data-dir", data, "--export-world", backup});
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_NE(run.log.find("player 1's world is copied to " + backup), std::string::npos) << run.log;
  struct stat st{};
  ASSERT_EQ(::stat(backup.c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions: 0600 is read and write for the
  // owner and nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The rollback journal (header bytes 18 and 19 are 1): no -wal is needed beside it, and none is there.
  EXPECT_EQ(Bytes(backup).substr(18, 2), std::string("\x01\x01", 2));
  // The whole folder is listed, so a journal or a half-written file left beside the backup would
  // show up as an extra name.
  EXPECT_EQ(Files(top.path()), (std::set<std::string>{"backup.sqlite3", "camera.txt", "data"}));
  // The database is opened anew at each call, so the call after the second export reads the file
  // as it is then.
  const auto camera = [&] { return prefs_test::RawDb(backup).Rows("SELECT value FROM prefs WHERE key = 'CAMERA_POSITION'"); };
  EXPECT_EQ(camera(), (std::vector<std::vector<std::string>>{{"30.0"}}));
  // A second export replaces the first whole.
  PlayCameraTo(data, 45);
  ASSERT_EQ(School({"--data-dir", data, "--export-world", backup}).exitCode, 0);
  EXPECT_EQ(camera(), (std::vector<std::vector<std::string>>{{"45.0"}}));
}

TEST_F(WorldBackupEndToEnd, DamagedCopiesAreRefusedAndLeaveTheWorldAsItWasAndAGoodOneRestoresIt) {
  PlayCameraTo(data, 30);
  ASSERT_EQ(School({"--data-dir", data, "--export-world", backup}).exitCode, 0);
  PlayCameraTo(data, 60);  // played on after the backup

  struct Case {
    const char* what;
    // Gets the path of a fresh copy of the good backup and spoils it in place.
    std::function<void(const std::string&)> damage;
    const char* why;  // in the message
  };
  auto sql = [](std::string statement) {
    // The statement is captured by value, because the function returned here runs long after the
    // outer call and its parameter are gone.
    return [statement](const std::string& file) { prefs_test::RawDb(file).Exec(statement); };
  };
  const Case cases[] = {
      {"not a database", [](const std::string& f) { Overwrite(f, 0, "this is no SQLite!"); }, "not a database"},
      {"cut short", [](const std::string& f) { std::filesystem::resize_file(f, 6000); }, "malformed"},
      {"a damaged page",
       [](const std::string& f) {
         std::string root = prefs_test::RawDb(f).Rows("SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'")[0][0];
         // SQLite numbers its pages from 1, so page n starts at (n - 1) * 4096 when pages have
         // 4096 bytes: root page 2 starts at byte 4096. The file header on page 1 stays whole, so
         // the damage lies in the table and not in the file's claim to be a database.
         Overwrite(f, (std::stoll(root) - 1) * 4096, std::string(64, '\xee'));
       },
       "damaged"},
      {"another table's shape", sql("ALTER TABLE prefs RENAME COLUMN kind TO type"), "not the saved world's"},
      {"a value not of its kind", sql("UPDATE prefs SET value = 'far' WHERE key = 'CAMERA_POSITION'"),
       "\"CAMERA_POSITION\" of kind \"float\" cannot be read"},
      {"a trigger", sql("CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END"), "the trigger \"wipe\""},
      {"an empty file", [](const std::string& f) { std::filesystem::resize_file(f, 0); }, "no prefs table"},
  };
  // Taken after the last play and before the first import. The stored camera is read only after
  // the loop, since that runs the game on this same world.
  const std::string before = Bytes(world);
  const std::set<std::string> files = Files(data);
  for (const Case& c : cases) {
    const std::string damaged = top.File("damaged.sqlite3");
    // Every case starts again from the good backup, so damage does not add up from one case to the
    // next.
    std::filesystem::copy_file(backup, damaged, std::filesystem::copy_options::overwrite_existing);
    c.damage(damaged);
    e2e::Run run = School({"--data-dir", data, "--import-world", damaged});
    // 1 is the status of a copy that was tried and refused; a command line that makes no sense
    // gives 2, as TheCopyingOptionsGoAlone checks.
    EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.log;
    EXPECT_NE(run.log.find(c.why), std::string::npos) << c.what << "\n" << run.log;
    EXPECT_NE(run.log.find("player 1's world is as it was"), std::string::npos) << c.what << "\n" << run.log;
    EXPECT_EQ(Bytes(world), before) << c.what;
    EXPECT_EQ(Files(data), files) << c.what;  // no copy or aside left behind
  }
  EXPECT_EQ(StoredCamera(data), 60);

  e2e::Run good = School({"--data-dir", data, "--import-world", backup});
  ASSERT_EQ(good.exitCode, 0) << good.log;
  // The backup was made at 30 and the world then played on to 60, so the two numbers tell a
  // restored world from one left alone.
  EXPECT_EQ(StoredCamera(data), 30);
  // The world it replaced is kept beside it, whole.
  std::string aside;
  // The end of the kept file's name is not known beforehand, so it is looked up by its beginning.
  for (const std::string& name : Files(data))
    if (name.starts_with("prefs.sqlite3.before-import-")) aside = data + "/" + name;
  ASSERT_FALSE(aside.empty());
  EXPECT_NE(good.log.find("kept as " + aside), std::string::npos) << good.log;
  EXPECT_EQ(prefs_test::RawDb(aside).Rows("SELECT value FROM prefs WHERE key = 'CAMERA_POSITION'"),
            (std::vector<std::vector<std::string>>{{"60.0"}}));
}

TEST_F(WorldBackupEndToEnd, AnImportWaitsForTheGameToBeClosedAndAnExportDoesNot) {
  PlayCameraTo(data, 30);
  ASSERT_EQ(School({"--data-dir", data, "--export-world", backup}).exitCode, 0);
  {
    // What a running game holds on its folder.
    engine::DataDirLock open(data, engine::DataDirLock::Mode::Shared);
    // Without the lock the import below would go through, and the test would say nothing about an
    // open game.
    ASSERT_TRUE(open.held());
    const std::string before = Bytes(world);
    e2e::Run run = School({"--data-dir", data, "--import-world", backup});
    EXPECT_EQ(run.exitCode, 1) << run.log;
    EXPECT_NE(run.log.find("the game is open on " + data + "; close it"), std::string::npos) << run.log;
    EXPECT_EQ(Bytes(world), before);
    // Run while the lock is still held: an export goes ahead beside an open game.
    EXPECT_EQ(School({"--data-dir", data, "--export-world", top.File("while.sqlite3")}).exitCode, 0);
  }
  // The lock ended with the block above, so the very import that was refused there now succeeds.
  EXPECT_EQ(School({"--data-dir", data, "--import-world", backup}).exitCode, 0);
}

TEST_F(WorldBackupEndToEnd, ThePlayerOptionNamesWhoseWorldIsCopied) {
  PlayCameraTo(data, 30);
  // Only player 1 has played, so player 2 has no store to copy. The refusal must not leave an
  // empty file at the target either.
  e2e::Run none = School({"--data-dir", data, "--player", "2", "--export-world", backup});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.log.find("player 2's world was not exported: there is no saved world"), std::string::npos) << none.log;
  EXPECT_FALSE(std::filesystem::exists(backup));

  ASSERT_EQ(School({"--data-dir", data, "--export-world", backup}).exitCode, 0);
  const std::string first = Bytes(world);
  ASSERT_EQ(School({"--data-dir", data, "--player", "3", "--import-world", backup}).exitCode, 0);
  // Importing into player 3 makes a store of its own, prefs-3.sqlite3, and leaves player 1's
  // prefs.sqlite3 the same to the byte.
  EXPECT_EQ(Bytes(world), first);
  EXPECT_TRUE(std::filesystem::exists(data + "/prefs-3.sqlite3"));
  EXPECT_EQ(StoredCamera(data, {"--player", "3"}), 30);
}

TEST_F(WorldBackupEndToEnd, AFileNameIsOnlyAName) {
  PlayCameraTo(data, 30);
  // Quotes, a semicolon, a shell's $( ) and a URI's scheme, relative to the folder the command runs in.
  const std::string name = "file:a \"copy\"; DROP TABLE prefs; $(touch x).sqlite3";
  // The command runs inside the temporary folder, so the relative name is resolved there and a
  // stray file would land there too.
  e2e::Run out = e2e::RunBinary("env -C '" + top.path() + "'", {"--data-dir", data, "--export-world", name});
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_TRUE(std::filesystem::exists(top.File(name)));
  e2e::Run in = e2e::RunBinary("env -C '" + top.path() + "'", {"--data-dir", data, "--import-world", name});
  ASSERT_EQ(in.exitCode, 0) << in.log;
  EXPECT_EQ(StoredCamera(data), 30);
  // Had a shell expanded the $(touch x) in the name, a file x would now lie in this folder.
  EXPECT_FALSE(std::filesystem::exists(top.File("x")));
}

TEST_F(WorldBackupEndToEnd, TheCopyingOptionsGoAlone) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--export-world", "a", "--import-world", "b"}, "go one at a time"},
      {{"--import-world", "a", "--scene", "Main"}, "--scene does not go with --import-world"},
      {{"--export-world", "a", "--headless", "--frames", "3"}, "--headless does not go with --export-world"},
      {{"--export-world"}, "--export-world needs a value"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--data-dir", data};
    args.insert(args.end(), c.args.begin(), c.args.end());
    e2e::Run run = School(args);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_NE(run.log.find(c.message), std::string::npos) << run.log;
  }
  // The data folder is still empty, so these command lines were turned down before a store was
  // created.
  EXPECT_TRUE(Files(data).empty());
}

}  // namespace
