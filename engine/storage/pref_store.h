#pragma once
// The preference store: integers, floats and strings by key, kept in SQLite.
//
// File: <data dir>/prefs.sqlite3, one table
//   prefs(key TEXT PRIMARY KEY NOT NULL,
//         kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), value)
// Reads and writes are answered from memory at once; a writer thread persists
// every change in order, in WAL mode, within 100 ms. Flush() and closing wait
// for it. A row of the wrong kind or one that cannot be read is logged and
// treated as absent.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace engine {

class PrefStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;

  // Opens (creating when needed, file mode 0600) the store in `path`.
  // On failure (logged) the store works from memory only and persists nothing.
  explicit PrefStore(const std::string& path);
  // Flushes and closes.
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  // A key holds one kind at a time: setting it as another kind replaces it.
  void SetInt(const std::string& key, int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, std::string value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Waits until every change so far is on disk.
  void Flush();

  // Every key with its value, for the state dump.
  std::map<std::string, Value> Snapshot() const;
  bool persistent() const;
  const std::string& path() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The store the game uses, reached from anywhere; set by the app at start.
class PlayerPrefs {
 public:
  static void Bind(PrefStore* store);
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
  static void Save();
};

}  // namespace engine
