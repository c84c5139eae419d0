#pragma once
// The preference store: integers, floats and strings by key, kept in SQLite.
//
// File: <data dir>/prefs.sqlite3, or another name given (mode 0600), one table
//   prefs(key TEXT PRIMARY KEY NOT NULL,
//         kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), value)
// Every row is read into memory at open; reads and writes are answered from
// memory at once. A writer thread persists the changes in order, in one
// durable WAL transaction per batch, within 100 ms. Flush() and closing wait
// for it. A row of the wrong kind or one that cannot be read is logged and
// treated as absent; a damaged file is moved aside, never deleted.
// Safe to use from any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace engine {

class PrefStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;

  // Opens (creating when needed) `dataDir`/`fileName`; the folder is made
  // 0700 when missing. An empty `dataDir` gives a memory-only store. On any
  // failure (logged) the store still works, from memory only: persistent()
  // is false and nothing outlives the process.
  explicit PrefStore(const std::string& dataDir, const std::string& fileName = "prefs.sqlite3");
  // Flushes and closes.
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // The value of `key`, or `defaultValue` when the key is absent or holds another kind.
  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  // A key holds one kind at a time: setting it as another kind replaces it.
  // Pass big strings by std::move: the store keeps the buffer without copying it.
  void SetInt(const std::string& key, int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, std::string value);
  // True when `key` holds a value of any kind.
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Waits until every change made before the call is on disk. False when the
  // store is memory-only or the last write failed (logged; retried later).
  bool Flush();

  // From now on, appends each change to `file` as it is made (engine/storage/change_log.h),
  // for a kill test to compare with what reached the disk. Changes of a memory-only store
  // are not logged. False (logged) when the file cannot be opened.
  bool LogChangesTo(const std::string& file);
  // Every key with its value, for the state dump.
  std::map<std::string, Value> Snapshot() const;
  // False when the store works from memory only.
  bool persistent() const;
  // The database file; empty for a memory-only store.
  const std::string& path() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The store the game uses, reached from anywhere. The app binds its store at
// start and unbinds it (Bind(nullptr)) before destroying it. While nothing is
// bound a memory-only store answers (noted once in the Debug log).
class PlayerPrefs {
 public:
  static void Bind(PrefStore* store);
  // The store in use: the bound one, else the memory-only one. Never null.
  static PrefStore* store();
  static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int32_t value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, std::string value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Flush() of the store in use.
  static void Save();
};

}  // namespace engine
