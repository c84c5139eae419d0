#include "engine/storage/pref_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <string_view>

#include "engine/core/log.h"

namespace engine::prefs {

// ---- ChangeSet --------------------------------------------------------------

void ChangeSet::Set(const std::string& key, Stored value) { changes.insert_or_assign(key, std::move(value)); }

void ChangeSet::Delete(const std::string& key) { changes.insert_or_assign(key, std::nullopt); }

void ChangeSet::DeleteAll() {
  deleteAll = true;
  for (auto& [key, value] : changes)
    if (value && std::holds_alternative<StringBuffer>(*value)) released.push_back(std::get<StringBuffer>(std::move(*value)));
  changes.clear();
}

void ChangeSet::Append(ChangeSet&& newer) {
  if (newer.deleteAll) {
    newer.released.insert(newer.released.end(), std::make_move_iterator(released.begin()),
                          std::make_move_iterator(released.end()));
    *this = std::move(newer);
    return;
  }
  for (auto& [key, value] : newer.changes) changes.insert_or_assign(key, std::move(value));
  released.insert(released.end(), std::make_move_iterator(newer.released.begin()),
                  std::make_move_iterator(newer.released.end()));
}

// ---- reading rows -----------------------------------------------------------

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), "
    "value)";

bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string_view ColumnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string_view();
}

bool ParseWhole(std::string_view text, double& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::optional<Stored> IntFromDouble(double d, std::string& why) {
  if (d != std::floor(d)) {
    why = "value " + std::to_string(d) + " is not a whole number";
    return std::nullopt;
  }
  if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max()) {
    why = "value " + std::to_string(d) + " is out of the int32 range";
    return std::nullopt;
  }
  return Stored(static_cast<int32_t>(d));
}

std::optional<Stored> FloatFromDouble(double d, std::string& why) {
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
    why = "value " + std::to_string(d) + " is out of the float range";
    return std::nullopt;
  }
  return Stored(static_cast<float>(d));
}

}  // namespace

std::string Quote(std::string_view text) {
  constexpr size_t kMax = 40;
  std::string out = "\"";
  for (char c : text.substr(0, kMax)) out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
  out += text.size() > kMax ? "...\"" : "\"";
  return out;
}

// Lenient only where a hand edit is plainly meant: an int or float given as
// text ('12'), a float given as an integer, an int as 3.0.
std::optional<Stored> ReadValue(sqlite3_stmt* s, int column, std::string_view kind, std::string& why) {
  int type = sqlite3_column_type(s, column);
  if (kind != "int" && kind != "float" && kind != "string") {
    why = "unknown kind";
    return std::nullopt;
  }
  if (type == SQLITE_NULL) {
    why = "value is NULL";
    return std::nullopt;
  }
  if (type == SQLITE_BLOB) {
    why = "value is a blob";
    return std::nullopt;
  }
  if (kind == "int") {
    if (type == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(s, column);
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        why = "value " + std::to_string(v) + " is out of the int32 range";
        return std::nullopt;
      }
      return Stored(static_cast<int32_t>(v));
    }
    if (type == SQLITE_FLOAT) return IntFromDouble(sqlite3_column_double(s, column), why);
    std::string_view text = ColumnText(s, column);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range) {
      why = "value " + Quote(text) + " is out of the int32 range";
      return std::nullopt;
    }
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
      why = "value is text " + Quote(text) + ", not an integer";
      return std::nullopt;
    }
    return Stored(v);
  }
  if (kind == "float") {
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return FloatFromDouble(sqlite3_column_double(s, column), why);
    std::string_view text = ColumnText(s, column);
    double v = 0;
    if (!ParseWhole(text, v)) {  // also reads "nan", which is how a NaN is stored
      why = "value is text " + Quote(text) + ", not a number";
      return std::nullopt;
    }
    return FloatFromDouble(v, why);
  }
  if (type != SQLITE_TEXT) {
    why = "value is a number, not text";
    return std::nullopt;
  }
  return Stored(std::make_shared<const std::string>(ColumnText(s, column)));
}

namespace {

// Reads the rows of `sql` (key, kind, value) into `rows`, logging the ones
// that hold no valid value. Returns SQLITE_OK or the error that stopped it.
// `laterWins`: a key met again replaces the value read before.
int ReadRows(sqlite3* db, const char* sql, StoredMap& rows, bool laterWins) {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &select, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(select);
    return rc;
  }
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    if (sqlite3_column_type(select, 0) == SQLITE_NULL) {
      Log::Warning("prefs: ignoring a row without a key");
      continue;
    }
    std::string key(ColumnText(select, 0));
    std::string kind(ColumnText(select, 1));
    std::string why;
    if (std::optional<Stored> value = ReadValue(select, 2, kind, why)) {
      if (laterWins)
        rows.insert_or_assign(std::move(key), std::move(*value));
      else
        rows.try_emplace(std::move(key), std::move(*value));
    } else {
      Log::Warning("prefs: ignoring key '", key, "' (kind '", kind, "'): ", why);
    }
  }
  sqlite3_finalize(select);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// ---- files ------------------------------------------------------------------

bool Exists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

// SQLite creates files 0644 less the umask; ours are 0600 whatever the umask.
// Its -wal and -shm files copy the database file's mode when created, but
// ones left by an earlier run keep theirs, so they are set too.
void ProtectFiles(const std::string& file) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::string path = file + suffix;
    if (::chmod(path.c_str(), 0600) != 0 && errno != ENOENT)
      Log::Warning("prefs: cannot set mode 0600 on ", path, ": ", std::strerror(errno));
  }
}

// Creates the file 0600 before SQLite sees it, so it is never readable by others.
void CreateFile(const std::string& file) {
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::Warning("prefs: cannot create ", file, ": ", std::strerror(errno));
    return;
  }
  ::close(fd);
}

// Renames the file and its -wal/-shm companions to `file`.corrupt-<unix time>
// (plus -2, -3... when that name is taken). Never deletes anything.
bool MoveAside(const std::string& file) {
  const std::string stem = file + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string aside = stem;
  for (int n = 2; Exists(aside) && n < 1000; ++n) aside = stem + "-" + std::to_string(n);
  if (::rename(file.c_str(), aside.c_str()) != 0) {
    Log::Error("prefs: cannot move ", file, " aside to ", aside, ": ", std::strerror(errno));
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string from = file + suffix;
    if (Exists(from) && ::rename(from.c_str(), (aside + suffix).c_str()) != 0)
      Log::Error("prefs: cannot move ", from, " aside: ", std::strerror(errno));
  }
  Log::Error("prefs: moved the unreadable store to ", aside, " (kept for repair); starting a fresh store");
  return true;
}

}  // namespace

int RunPragma(sqlite3* db, const char* sql, std::string* result) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && result) *result = std::string(ColumnText(s, 0));
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc;
}

// ---- PrefDatabase -------------------------------------------------------------

PrefDatabase::PrefDatabase(sqlite3* db, std::string file) : db_(db), file_(std::move(file)) {}

PrefDatabase::~PrefDatabase() {
  sqlite3_finalize(deleteAll_);
  sqlite3_finalize(deleteKey_);
  sqlite3_finalize(insert_);
  sqlite3_close(db_);  // the last connection checkpoints the WAL into the file
}

std::unique_ptr<PrefDatabase> PrefDatabase::Open(const std::string& file, StoredMap& rows) {
  rows.clear();
  std::unique_ptr<PrefDatabase> db;
  OpenResult result = TryOpen(file, rows, db);
  if (result == OpenResult::Ok) return db;
  if (result == OpenResult::Unusable || !MoveAside(file)) return nullptr;

  // Whatever could be read before the damage showed is kept in the fresh store.
  StoredMap salvaged = std::move(rows);
  rows.clear();
  if (TryOpen(file, rows, db) != OpenResult::Ok) {
    rows = std::move(salvaged);
    return nullptr;
  }
  if (!salvaged.empty()) {
    ChangeSet keep;
    for (const auto& [key, value] : salvaged) keep.Set(key, value);
    if (db->Write(keep)) Log::Warning("prefs: kept ", salvaged.size(), " readable values in the fresh store");
    rows = std::move(salvaged);
  }
  return db;
}

PrefDatabase::OpenResult PrefDatabase::TryOpen(const std::string& file, StoredMap& rows,
                                               std::unique_ptr<PrefDatabase>& out) {
  CreateFile(file);
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    Log::Warning("prefs: cannot open ", file, ": ", raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    sqlite3_close(raw);
    return OpenResult::Unusable;
  }
  auto db = std::unique_ptr<PrefDatabase>(new PrefDatabase(raw, file));
  ProtectFiles(file);
  // Another process (the sqlite3 tool) may hold a lock for a moment.
  sqlite3_busy_timeout(raw, 2000);

  auto broken = [&](const std::string& why) {
    Log::Error("prefs: ", file, " is not a readable preference store (", why, ")");
    // Leave the file and its WAL exactly as found for whoever repairs it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return OpenResult::Broken;
  };
  // Damage means the file goes aside; anything else (no space, no
  // permission, locked) means working from memory.
  auto fail = [&](int code, const char* step) {
    if (IsDamage(code)) return broken(std::string(step) + ": " + sqlite3_errmsg(raw));
    Log::Warning("prefs: cannot use ", file, " (", step, ": ", sqlite3_errmsg(raw), ")");
    return OpenResult::Unusable;
  };

  std::string mode;
  if ((rc = RunPragma(raw, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc, "journal mode");
  if (mode != "wal") Log::Info("prefs: WAL is not available for ", file, "; using the ", mode, " journal");
  if ((rc = RunPragma(raw, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc, "synchronous");
  bool readOnly = sqlite3_db_readonly(raw, "main") == 1;
  if (!readOnly && (rc = RunPragma(raw, kCreateTable)) != SQLITE_OK) return fail(rc, "create table");

  rc = ReadRows(raw, "SELECT key, kind, value FROM prefs", rows, true);
  // A prefs table without our columns is someone else's: keep it, aside.
  if (rc == SQLITE_ERROR && !readOnly) return broken(std::string("a prefs table of another shape: ") + sqlite3_errmsg(raw));
  if (IsDamage(rc)) {
    // Reading stopped at a damaged page; the rows beyond it may still be
    // reached from the other end (as the sqlite3 tool's .dump does).
    const std::string why = std::string("read: ") + sqlite3_errmsg(raw);
    ReadRows(raw, "SELECT key, kind, value FROM prefs ORDER BY rowid DESC", rows, false);
    return broken(why);
  }
  if (rc != SQLITE_OK) return fail(rc, "read");

  // Damage in pages the rows did not touch (indexes, free pages) shows only here.
  std::string check;
  if ((rc = RunPragma(raw, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc, "check");
  if (check != "ok") return broken("check: " + check);
  if (readOnly) {
    Log::Warning("prefs: ", file, " is read-only");
    return OpenResult::Unusable;
  }
  if (!db->PrepareWrites()) return OpenResult::Unusable;
  ProtectFiles(file);
  out = std::move(db);
  return OpenResult::Ok;
}

bool PrefDatabase::PrepareWrites() {
  auto prepare = [&](const char* sql, sqlite3_stmt** s) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, s, nullptr) == SQLITE_OK) return true;
    Log::Warning("prefs: cannot prepare a write to ", file_, ": ", sqlite3_errmsg(db_));
    return false;
  };
  // Delete then insert, rather than an upsert: this also works on a hand-made
  // table without the primary key and clears duplicate rows of a key.
  return prepare("DELETE FROM prefs", &deleteAll_) && prepare("DELETE FROM prefs WHERE key = ?1", &deleteKey_) &&
         prepare("INSERT INTO prefs(key, kind, value) VALUES (?1, ?2, ?3)", &insert_);
}

bool PrefDatabase::Step(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);  // the bound strings belong to the caller
  return rc == SQLITE_DONE;
}

bool PrefDatabase::Write(const ChangeSet& changes) {
  if (changes.empty()) return true;
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Log::Warning("prefs: cannot save ", changes.changes.size(), " changes to ", file_, ": ", sqlite3_errmsg(db_));
    return false;
  }
  bool ok = !changes.deleteAll || Step(deleteAll_);
  for (auto it = changes.changes.begin(); ok && it != changes.changes.end(); ++it) {
    const std::string& key = it->first;
    sqlite3_bind_text64(deleteKey_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    ok = Step(deleteKey_);
    if (!ok || !it->second) continue;
    sqlite3_bind_text64(insert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const Stored& value = *it->second;
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      sqlite3_bind_text(insert_, 2, "int", 3, SQLITE_STATIC);
      sqlite3_bind_int(insert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      sqlite3_bind_text(insert_, 2, "float", 5, SQLITE_STATIC);
      // SQLite turns a NaN into NULL, which would read back as a bad row.
      if (std::isnan(*f))
        sqlite3_bind_text(insert_, 3, "nan", 3, SQLITE_STATIC);
      else
        sqlite3_bind_double(insert_, 3, static_cast<double>(*f));
    } else {
      const std::string& text = *std::get<StringBuffer>(value);
      sqlite3_bind_text(insert_, 2, "string", 6, SQLITE_STATIC);
      sqlite3_bind_text64(insert_, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    ok = Step(insert_);
  }
  if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  Log::Warning("prefs: cannot save ", changes.changes.size(), " changes to ", file_, ": ", sqlite3_errmsg(db_));
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

}  // namespace engine::prefs
