#pragma once
// The SQLite side of the preference store (internal to engine/storage).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::prefs {

// A value as held in memory: strings are immutable and shared between the
// map and the write queue, so a big string is never copied on the way to disk.
using StringBuffer = std::shared_ptr<const std::string>;
using Stored = std::variant<int32_t, float, StringBuffer>;
using StoredMap = std::unordered_map<std::string, Stored>;

// Changes not yet on disk, folded so that each key appears once: a later
// change to a key replaces the earlier one and DeleteAll drops everything
// before it. Written in one transaction, it ends exactly as the changes
// applied one by one in order would.
struct ChangeSet {
  bool deleteAll = false;
  std::unordered_map<std::string, std::optional<Stored>> changes;  // nullopt: delete the key
  // Buffers the frame no longer needs, freed by the writer instead of the frame.
  std::vector<StringBuffer> released;

  bool empty() const { return !deleteAll && changes.empty(); }
  void Set(const std::string& key, Stored value);
  void Delete(const std::string& key);
  void DeleteAll();
  // Puts `newer` on top of these changes.
  void Append(ChangeSet&& newer);
};

// Shared with the world backups, which read rows the same way.
// The value in `column` of a row as the store reads a value of `kind`, or
// nullopt with the reason in `why`.
std::optional<Stored> ReadValue(sqlite3_stmt* s, int column, std::string_view kind, std::string& why);
// A short, printable, quoted form of a text from a file, for a message.
std::string Quote(std::string_view text);
// Runs a statement that returns at most one text row (a pragma); its text in
// `result`. SQLITE_OK or the error.
int RunPragma(sqlite3* db, const char* sql, std::string* result = nullptr);

class PrefDatabase {
 public:
  // Opens `file` (created when missing; mode 0600, also its -wal/-shm files)
  // and reads every row of a valid kind into `rows`; the others are logged.
  // A file that is not a database, is damaged, or holds a prefs table of
  // another shape is moved aside to `file`.corrupt-<unix time> and replaced
  // by a fresh store that keeps the values still readable. Returns null
  // (logged) when no writable store can be had; `rows` then holds what could
  // be read.
  static std::unique_ptr<PrefDatabase> Open(const std::string& file, StoredMap& rows);
  ~PrefDatabase();
  PrefDatabase(const PrefDatabase&) = delete;
  PrefDatabase& operator=(const PrefDatabase&) = delete;

  // Applies `changes` in one durable transaction. False (logged) on failure,
  // with nothing applied.
  bool Write(const ChangeSet& changes);

 private:
  enum class OpenResult { Ok, Broken, Unusable };
  PrefDatabase(sqlite3* db, std::string file);
  static OpenResult TryOpen(const std::string& file, StoredMap& rows, std::unique_ptr<PrefDatabase>& out);
  bool PrepareWrites();
  bool Step(sqlite3_stmt* statement);

  sqlite3* db_;
  std::string file_;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* deleteKey_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
};

}  // namespace engine::prefs
