#pragma once
// The preference store's change log: one line a change, appended when the change is
// made, before the writer saves it, with its time on the steady clock (the machine's
// monotonic clock, the same for every process). Lines reach the kernel at once, so a
// process killed outright leaves every change it made in the log; a kill test compares
// the store it left with them.
//
//   <microseconds> set <int|float|string> <value hash, hex> <key>
//   <microseconds> delete - 0 <key>
//   <microseconds> clear - 0 -

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/storage/pref_database.h"

namespace engine::prefs {

struct Change {
  enum class Op { Set, Delete, Clear };
  int64_t micros = 0;
  Op op = Op::Set;
  std::string kind;   // "int", "float" or "string" for a set, else "-"
  uint64_t hash = 0;  // ValueHash of the value set
  std::string key;
};

// Microseconds on the steady clock.
int64_t SteadyMicros();
std::string_view KindName(const Stored& value);
// FNV-1a of the value's kind and bytes (an int's or a float's four bytes, a string's text).
uint64_t ValueHash(const Stored& value);

// What a kill test compares of a stored value: its kind and hash, by key.
using StoredRow = std::pair<std::string, uint64_t>;
using StoredRows = std::unordered_map<std::string, StoredRow>;
StoredRow RowOf(const Stored& value);

// The length of the longest prefix of `changes` that, applied to `before` in order,
// gives `after`; nothing when none does (the store holds no state the changes passed through).
std::optional<size_t> LongestMatchingPrefix(const StoredRows& before, const std::vector<Change>& changes,
                                            const StoredRows& after);

std::string FormatChange(const Change& change);  // one line, with its line break
// Nothing when the line is not a change line.
std::optional<Change> ParseChange(std::string_view line);

// The changes of a log file, in order. A last line without its line break was cut short
// by a kill and is left out; so is any line that is not a change (counted in `refused`).
std::vector<Change> ReadChangeLog(const std::string& file, size_t* refused = nullptr);

// Appends lines to a file (created 0600). Not thread-safe: the store calls it under its lock.
class ChangeLog {
 public:
  // False (logged) when the file cannot be opened.
  bool Open(const std::string& file);
  ~ChangeLog();
  bool open() const { return fd_ >= 0; }
  void Append(const Change& change);

 private:
  int fd_ = -1;
};

}  // namespace engine::prefs
