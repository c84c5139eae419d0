/*
 * Writes preference changes as text lines, reads them back, and finds which run of them explains a
 * stored state. ChangeLog::Append formats a change and writes it at the end of the file;
 * ReadChangeLog splits the file into lines and passes each to ParseChange. RowOf reduces a stored
 * value to the same kind and hash that a set line carries, so LongestMatchingPrefix can replay the
 * log over one snapshot and compare it with another without the values themselves.
 */
#include "engine/storage/change_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine::prefs {
namespace {

// `h` is the running state: passing one call's result to the next hashes the pieces as if they
// were joined.
uint64_t Fnv(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

std::string_view OpName(Change::Op op) {
  switch (op) {
    case Change::Op::Set: return "set";
    case Change::Op::Delete: return "delete";
    case Change::Op::Clear: return "clear";
  }
  return "?";
}

// The next space-separated word of `rest`, taken off it.
std::string_view Word(std::string_view& rest) {
  size_t end = rest.find(' ');
  std::string_view w = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return w;
}

}  // namespace

// The clock's zero point is arbitrary, so the numbers serve for order and differences, not as
// dates.
int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string_view KindName(const Stored& value) {
  if (std::holds_alternative<int32_t>(value)) return "int";
  if (std::holds_alternative<float>(value)) return "float";
  return "string";
}

uint64_t ValueHash(const Stored& value) {
  std::string_view kind = KindName(value);
  // The kind goes in first, so int 0 and float 0, both four zero bytes, get different hashes.
  uint64_t h = Fnv(14695981039346656037ull, kind.data(), kind.size());
  if (const auto* i = std::get_if<int32_t>(&value)) return Fnv(h, i, sizeof *i);
  if (const auto* f = std::get_if<float>(&value)) {
    // Every NaN reads back from the file as the same one.
    const float v = std::isnan(*f) ? std::numeric_limits<float>::quiet_NaN() : *f;
    return Fnv(h, &v, sizeof v);
  }
  const StringBuffer& s = std::get<StringBuffer>(value);
  // A null buffer hashes like an empty string, because hashing no bytes leaves `h` unchanged.
  return s ? Fnv(h, s->data(), s->size()) : h;
}

StoredRow RowOf(const Stored& value) { return {std::string(KindName(value)), ValueHash(value)}; }

// Replays the changes on a copy of `before` and notes each point where no key differs from
// `after`. The last such point wins: with a=1 on both sides and the changes a=2, a=1, the answer
// is 2, not 0.
std::optional<size_t> LongestMatchingPrefix(const StoredRows& before, const std::vector<Change>& changes,
                                            const StoredRows& after) {
  StoredRows now = before;
  auto differs = [&](const std::string& key) {
    auto a = now.find(key);
    auto b = after.find(key);
    // A key absent from both sides is equal; absent from just one, it differs.
    if (a == now.end() || b == after.end()) return (a == now.end()) != (b == after.end());
    return a->second != b->second;
  };
  auto countAll = [&] {
    size_t n = 0;
    for (const auto& [key, row] : now) n += differs(key);
    // Only keys missing from `now` are added here, as the first loop has already counted the
    // shared ones.
    for (const auto& [key, row] : after) n += now.count(key) == 0;
    return n;
  };
  // Keys that differ from `after`, kept up to date change by change.
  size_t mismatched = countAll();
  std::optional<size_t> best;
  if (mismatched == 0) best = 0;
  for (size_t i = 0; i < changes.size(); ++i) {
    const Change& c = changes[i];
    if (c.op == Change::Op::Clear) {
      now.clear();
      // A clear touches every key, so the count is taken afresh; the other changes touch one key
      // and adjust it.
      mismatched = countAll();
    } else {
      // The key's old contribution must come off before the change and its new one go on after it,
      // or the count drifts.
      mismatched -= differs(c.key);
      if (c.op == Change::Op::Set)
        now[c.key] = {c.kind, c.hash};
      else
        now.erase(c.key);
      mismatched += differs(c.key);
    }
    if (mismatched == 0) best = i + 1;
  }
  return best;
}

std::string FormatChange(const Change& c) {
  // 64 bits need at most 16 hex digits; to_chars adds no terminator, hence the append up to `end`.
  char hash[17];
  auto end = std::to_chars(hash, hash + sizeof hash, c.hash, 16).ptr;
  std::string line = std::to_string(c.micros);
  line += ' ';
  line += OpName(c.op);
  line += ' ';
  line += c.op == Change::Op::Set ? c.kind : "-";
  line += ' ';
  line.append(hash, end);
  line += ' ';
  line += c.op == Change::Op::Clear ? "-" : c.key;
  line += '\n';
  return line;
}

std::optional<Change> ParseChange(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  Change c;
  // These run left to right, each taking a word off `line`. From "1500 set int 1f best score" they
  // leave "best score" as the key.
  std::string_view micros = Word(line), op = Word(line), kind = Word(line), hash = Word(line);
  // Stopping before the word's end refuses "12x"; an empty word would pass that test, so it is
  // checked apart.
  if (std::from_chars(micros.data(), micros.data() + micros.size(), c.micros).ptr != micros.data() + micros.size() ||
      micros.empty())
    return std::nullopt;
  if (std::from_chars(hash.data(), hash.data() + hash.size(), c.hash, 16).ptr != hash.data() + hash.size() ||
      hash.empty())
    return std::nullopt;
  if (op == "set") {
    c.op = Change::Op::Set;
    if (kind != "int" && kind != "float" && kind != "string") return std::nullopt;
  } else if (op == "delete") {
    c.op = Change::Op::Delete;
  } else if (op == "clear") {
    c.op = Change::Op::Clear;
  } else {
    return std::nullopt;
  }
  c.kind = kind;
  c.key = line;  // the rest: a key may hold spaces
  // A clear line passes because it carries "-" in the key's place.
  if (c.key.empty()) return std::nullopt;
  return c;
}

std::vector<Change> ReadChangeLog(const std::string& file, size_t* refused) {
  // A file that cannot be opened reads as empty: no changes and none refused.
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  std::vector<Change> out;
  size_t bad = 0;
  for (size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) {
    if (std::optional<Change> c = ParseChange(std::string_view(all).substr(at, end - at)))
      out.push_back(std::move(*c));
    else
      ++bad;
  }
  if (refused) *refused = bad;
  return out;
}

bool ChangeLog::Open(const std::string& file) {
  if (fd_ >= 0) ::close(fd_);
  // An existing log is kept and added to; O_APPEND puts every write at the current end of the
  // file.
  fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd_ < 0) Log::Error("prefs: cannot open the change log ", file, ": ", std::strerror(errno));
  return fd_ >= 0;
}

ChangeLog::~ChangeLog() {
  if (fd_ >= 0) ::close(fd_);
}

void ChangeLog::Append(const Change& change) {
  if (fd_ < 0) return;
  const std::string line = FormatChange(change);
  // One write a line: a reader takes whole lines only, so a kill in the middle of one loses just that one.
  if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    Log::Error("prefs: the change log could not be written (", std::strerror(errno), "); it stops here");
    ::close(fd_);
    // Later Appends return at once, until Open is called again.
    fd_ = -1;
  }
}

}  // namespace engine::prefs
