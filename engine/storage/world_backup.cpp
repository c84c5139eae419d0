#include "engine/storage/world_backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "engine/storage/pref_database.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

struct FinalizeStatement {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

bool Exists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string Text(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// Opens a database whose schema may have come from anyone: nothing in it runs
// (no triggers, views or schema functions) and it cannot be made to write
// behind SQLite's back.
Db Open(const std::string& path, int flags, std::string& why) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) {
    why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    return nullptr;
  }
  sqlite3_busy_timeout(raw, 2000);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  return db;
}

// A file that goes when this does (with the journal SQLite may leave beside
// it), unless kept.
struct Scratch {
  std::string path;
  ~Scratch() {
    if (path.empty()) return;
    ::unlink(path.c_str());
    ::unlink((path + "-journal").c_str());
  }
  void Keep() { path.clear(); }
};

// A new empty file of ours (0600): `stem`, else `stem`-2, -3...; "" with the
// reason in `why` when none can be made.
std::string NewFile(const std::string& stem, std::string& why) {
  for (int n = 1; n < 100; ++n) {
    std::string name = n == 1 ? stem : stem + "-" + std::to_string(n);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) {
      why = "cannot create " + name + ": " + std::strerror(errno);
      return "";
    }
  }
  why = "cannot create a new file named like " + stem;
  return "";
}

// Every page of `from` into `to`, as one transaction of `to`; "" or the reason.
std::string CopyPages(sqlite3* from, sqlite3* to) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (!backup) return sqlite3_errmsg(to);
  int rc = SQLITE_OK;
  // The game may hold a lock for the moment of a write.
  for (int tries = 0; tries < 50; ++tries) {
    rc = sqlite3_backup_step(backup, -1);
    if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
    sqlite3_sleep(100);
  }
  sqlite3_backup_finish(backup);
  return rc == SQLITE_DONE ? "" : sqlite3_errstr(rc);
}

// A copy that stands on its own: the rollback journal, whatever the copied
// header said, so no -wal is ever needed beside it.
std::string Seal(sqlite3* db, const std::string& path) {
  std::string mode;
  if (prefs::RunPragma(db, "PRAGMA journal_mode=DELETE", &mode) == SQLITE_OK && mode == "delete") return "";
  return "cannot finish " + path + ": " + sqlite3_errmsg(db);
}

bool Sync(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Puts the finished file `from` at `to` in one rename, both on disk.
std::string Install(const std::string& from, const std::string& to) {
  if (!Sync(from, O_RDONLY)) return "cannot write " + from + ": " + std::strerror(errno);
  if (::rename(from.c_str(), to.c_str()) != 0) return "cannot replace " + to + ": " + std::strerror(errno);
  Sync(fs::path(to).parent_path().string(), O_RDONLY | O_DIRECTORY);
  return "";
}

// Copies the database `from` (opened with `flags`) into a new file `into` and seals it.
std::string CopyInto(const std::string& from, int flags, const std::string& into) {
  std::string why;
  Db source = Open(from, flags, why);
  if (!source) return "cannot open " + from + ": " + why;
  Db copy = Open(into, SQLITE_OPEN_READWRITE, why);
  if (!copy) return "cannot write " + into + ": " + why;
  if (why = CopyPages(source.get(), copy.get()); !why.empty()) return why;
  source.reset();
  if (why = Seal(copy.get(), into); !why.empty()) return why;
  return CheckWorldCopy(copy.get());
}

// True when `path` starts as every SQLite database does. A file that does not is
// never handed to SQLite here: on closing it would delete the -wal beside it.
bool LooksLikeDatabase(const std::string& path) {
  static constexpr char kHeader[] = "SQLite format 3";  // with its NUL, 16 bytes
  char start[sizeof kHeader] = {};
  std::ifstream in(path, std::ios::binary);
  return in.read(start, sizeof start) && std::equal(start, start + sizeof start, kHeader);
}

// Keeps the world about to be replaced beside it, and makes sure none of its
// -wal is left to be read with the file that takes its place.
std::string KeepAside(const std::string& world, std::string& keptAs) {
  std::string why;
  Scratch aside{NewFile(world + ".before-import-" + std::to_string(static_cast<long long>(std::time(nullptr))), why)};
  if (aside.path.empty()) return why;
  if (!LooksLikeDatabase(world)) {
    // As the game keeps a world it cannot read: as it is, with its companions.
    if (Exists(world) && ::rename(world.c_str(), aside.path.c_str()) != 0)
      return "cannot move the world " + world + " aside: " + std::strerror(errno);
    for (const char* suffix : {"-wal", "-shm"})
      if (Exists(world + suffix)) ::rename((world + suffix).c_str(), (aside.path + suffix).c_str());
  } else {
    Db source = Open(world, SQLITE_OPEN_READWRITE, why);
    Db copy = source ? Open(aside.path, SQLITE_OPEN_READWRITE, why) : nullptr;
    if (copy && (why = CopyPages(source.get(), copy.get())).empty()) why = Seal(copy.get(), aside.path);
    if (!why.empty()) return "cannot keep the world " + world + " aside (" + why + ")";
    copy.reset();
    source.reset();  // the last connection to close folds the -wal into the file and removes it
    if (Exists(world + "-wal")) return "the world " + world + " is open in another program; close it, then import again";
  }
  keptAs = aside.path;
  aside.Keep();
  return "";
}

}  // namespace

BackupRefusal CheckWorldCopy(sqlite3* db) {
  std::string result;
  if (prefs::RunPragma(db, "PRAGMA integrity_check(1)", &result) != SQLITE_OK)
    return std::string("SQLite cannot read it (") + sqlite3_errmsg(db) + ")";
  if (result != "ok") {
    for (char& c : result)
      if (c == '\n') c = ' ';
    return "SQLite finds it damaged (" + result + ")";
  }

  auto query = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return Statement(s);
  };
  auto unreadable = [&] { return std::string("SQLite cannot read it (") + sqlite3_errmsg(db) + ")"; };

  Statement schema = query("SELECT type, name FROM sqlite_schema");
  if (!schema) return unreadable();
  bool hasTable = false;
  int rc;
  while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
    const std::string type = Text(schema.get(), 0), name = Text(schema.get(), 1);
    if (type == "table" && name == "prefs")
      hasTable = true;
    else if (!(type == "index" && name == "sqlite_autoindex_prefs_1"))
      return "it holds the " + type + " " + prefs::Quote(name) + ", which a saved world never has";
  }
  if (rc != SQLITE_DONE) return unreadable();
  if (!hasTable) return "it has no prefs table";

  struct Column {
    std::string_view name, type;
    int notNull, primaryKey;
  };
  constexpr Column kShape[] = {{"key", "TEXT", 1, 1}, {"kind", "TEXT", 1, 0}, {"value", "", 0, 0}};
  Statement columns = query("SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs') ORDER BY cid");
  if (!columns) return unreadable();
  size_t n = 0;
  bool same = true;
  while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
    const Column& want = kShape[n < std::size(kShape) ? n : 0];
    same = same && n < std::size(kShape) && Text(columns.get(), 0) == want.name && Text(columns.get(), 1) == want.type &&
           sqlite3_column_int(columns.get(), 2) == want.notNull && sqlite3_column_int(columns.get(), 3) == want.primaryKey;
    ++n;
  }
  if (rc != SQLITE_DONE) return unreadable();
  if (!same || n != std::size(kShape))
    return "its prefs table is not the saved world's (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)";

  Statement rows = query("SELECT key, kind, value FROM prefs");
  if (!rows) return unreadable();
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT) return "a row's key is not text";
    const std::string key = Text(rows.get(), 0), kind = Text(rows.get(), 1);
    std::string why;
    if (!prefs::ReadValue(rows.get(), 2, kind, why))
      return "the row " + prefs::Quote(key) + " of kind " + prefs::Quote(kind) + " cannot be read: " + why;
  }
  if (rc != SQLITE_DONE) return unreadable();
  return "";
}

BackupRefusal ExportWorld(const std::string& world, const std::string& copy) {
  if (!Exists(world)) return "there is no saved world at " + world + " yet";
  if (!LooksLikeDatabase(world)) return "the world " + world + " is not a database (the game moves it aside when it starts)";
  std::error_code ec;
  const fs::path target = copy.empty() ? fs::path() : fs::absolute(copy, ec);
  if (target.empty() || ec) return "cannot use the file name \"" + copy + "\"";
  if (fs::is_directory(target, ec)) return copy + " is a folder; name a file";
  std::string why;
  Scratch scratch{NewFile(target.string() + ".part-" + std::to_string(::getpid()), why)};
  if (scratch.path.empty()) return why;
  // The game's own world: it may have a -wal to fold in, so it is opened for writing.
  if (why = CopyInto(world, SQLITE_OPEN_READWRITE, scratch.path); !why.empty())
    return "the world " + world + " was not exported: " + why;
  if (why = Install(scratch.path, target.string()); !why.empty()) return why;
  scratch.Keep();
  return "";
}

BackupRefusal ImportWorld(const std::string& copy, const std::string& world, std::string* keptAs) {
  std::error_code ec;
  const fs::path source = copy.empty() ? fs::path() : fs::absolute(copy, ec);
  if (source.empty() || ec) return "cannot use the file name \"" + copy + "\"";
  if (!fs::exists(source, ec)) return "there is no file " + copy;
  if (fs::is_directory(source, ec)) return copy + " is a folder, not a world backup";
  std::string why;
  // Checked as the copy taken into the world's folder: the bytes checked are the bytes put in place.
  Scratch scratch{NewFile(world + ".import-" + std::to_string(::getpid()), why)};
  if (scratch.path.empty()) return why;
  // Read as the sqlite3 tool reads: a copy of the game's own file (in WAL mode)
  // would otherwise be left with an empty -wal and -shm beside it.
  if (why = CopyInto(source.string(), SQLITE_OPEN_READWRITE, scratch.path); !why.empty())
    return copy + " is not a world backup the game can take: " + why;
  std::string aside;
  if (Exists(world) || Exists(world + "-wal"))
    if (why = KeepAside(world, aside); !why.empty()) return why;
  if (keptAs) *keptAs = aside;
  if (why = Install(scratch.path, world); !why.empty()) return why;
  scratch.Keep();
  return "";
}

}  // namespace engine
