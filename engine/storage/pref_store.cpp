#include "engine/storage/pref_store.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "engine/core/log.h"
#include "engine/storage/change_log.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/pref_database.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
// A burst of writes (a save on every settle) goes to disk as one transaction;
// with the time a commit takes, a change is on disk well inside 100 ms.
constexpr auto kCoalesce = std::chrono::milliseconds(40);
// After a failed write (disk full, file locked) wait before trying again.
constexpr auto kRetry = std::chrono::seconds(1);

}  // namespace

struct PrefStore::Impl {
  std::string path;
  std::unique_ptr<prefs::PrefDatabase> db;  // null: memory only

  mutable std::mutex mutex;
  prefs::StoredMap values;
  prefs::ChangeSet pending;
  uint64_t queued = 0;     // changes made so far
  uint64_t attempted = 0;  // changes the writer has tried to save
  bool lastWriteOk = true;
  bool stop = false;
  bool flushNow = false;
  Clock::time_point firstPending{};
  Clock::time_point retryAt{};
  std::condition_variable wake;     // the writer waits on it
  std::condition_variable written;  // Flush() waits on it
  std::thread writer;
  prefs::ChangeLog changeLog;  // closed unless asked for

  void LogChange(prefs::Change::Op op, const std::string& key, const prefs::Stored* value) {
    if (!changeLog.open()) return;
    prefs::Change c{prefs::SteadyMicros(), op, "-", 0, key};
    if (value) std::tie(c.kind, c.hash) = prefs::RowOf(*value);
    changeLog.Append(c);
  }

  // The lookups and changes below run with `mutex` held.
  template <typename T> const T* Find(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
  }

  // The old value's buffer goes to the writer to free: releasing a big string
  // can cost the frame an munmap.
  void Release(prefs::Stored& old) {
    if (db && std::holds_alternative<prefs::StringBuffer>(old))
      pending.released.push_back(std::get<prefs::StringBuffer>(std::move(old)));
  }

  void Queued() {
    if (!db) return;
    if (pending.empty()) {
      firstPending = Clock::now();
      wake.notify_one();
    }
    ++queued;
  }

  void Put(const std::string& key, prefs::Stored value) {
    std::lock_guard lock(mutex);
    auto [it, inserted] = values.try_emplace(key, value);
    if (!inserted) {
      Release(it->second);
      it->second = value;
    }
    if (!db) return;
    LogChange(prefs::Change::Op::Set, key, &value);
    Queued();
    pending.Set(key, std::move(value));
  }

  void WriterLoop();
};

void PrefStore::Impl::WriterLoop() {
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait(lock, [&] { return stop || !pending.empty(); });
    if (pending.empty()) return;  // stopping with nothing left
    if (!stop && !flushNow) {
      Clock::time_point due = std::max(firstPending + kCoalesce, retryAt);
      wake.wait_until(lock, due, [&] { return stop || flushNow; });
    }
    flushNow = false;
    prefs::ChangeSet batch = std::exchange(pending, {});
    const uint64_t upTo = queued;
    lock.unlock();

    const bool ok = db->Write(batch);
    if (ok) batch = {};  // the old buffers are freed here, off the frame
    batch.released.clear();

    lock.lock();
    if (!ok) {
      // Keep the failed changes under the newer ones and try again later.
      batch.Append(std::move(pending));
      pending = std::move(batch);
      firstPending = Clock::now();
      retryAt = firstPending + kRetry;
      if (stop) {
        Log::Error("prefs: closing with ", pending.changes.size(), " changes that could not be saved to ", path);
        pending = {};
      }
    }
    attempted = upTo;
    lastWriteOk = ok;
    written.notify_all();
    if (stop && pending.empty()) return;
  }
}

PrefStore::PrefStore(const std::string& dataDir, const std::string& fileName) : impl_(std::make_unique<Impl>()) {
  if (dataDir.empty()) return;
  impl_->path = dataDir + "/" + fileName;
  if (EnsureDataDir(dataDir)) impl_->db = prefs::PrefDatabase::Open(impl_->path, impl_->values);
  if (impl_->db) {
    try {
      impl_->writer = std::thread([impl = impl_.get()] { impl->WriterLoop(); });
    } catch (const std::system_error& e) {
      Log::Error("prefs: cannot start the writer thread: ", e.what());
      impl_->db.reset();
    }
  }
  if (!impl_->db)
    Log::Warning("prefs: keeping preferences in memory only; they will not outlive this run (", impl_->path, ")");
}

PrefStore::~PrefStore() {
  if (!impl_->writer.joinable()) return;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stop = true;
  }
  impl_->wake.notify_one();
  impl_->writer.join();
}

int32_t PrefStore::GetInt(const std::string& key, int32_t defaultValue) const {
  std::lock_guard lock(impl_->mutex);
  const int32_t* v = impl_->Find<int32_t>(key);
  return v ? *v : defaultValue;
}

float PrefStore::GetFloat(const std::string& key, float defaultValue) const {
  std::lock_guard lock(impl_->mutex);
  const float* v = impl_->Find<float>(key);
  return v ? *v : defaultValue;
}

std::string PrefStore::GetString(const std::string& key, const std::string& defaultValue) const {
  prefs::StringBuffer buffer;
  {
    std::lock_guard lock(impl_->mutex);
    if (const prefs::StringBuffer* v = impl_->Find<prefs::StringBuffer>(key)) buffer = *v;
  }
  return buffer ? *buffer : defaultValue;  // the copy is made outside the lock
}

void PrefStore::SetInt(const std::string& key, int32_t value) { impl_->Put(key, value); }

void PrefStore::SetFloat(const std::string& key, float value) { impl_->Put(key, value); }

void PrefStore::SetString(const std::string& key, std::string value) {
  impl_->Put(key, std::make_shared<const std::string>(std::move(value)));
}

bool PrefStore::HasKey(const std::string& key) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->values.count(key) != 0;
}

void PrefStore::DeleteKey(const std::string& key) {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->values.find(key);
  if (it != impl_->values.end()) {
    impl_->Release(it->second);
    impl_->values.erase(it);
  }
  // Queued even when absent in memory: the file may hold a bad row of that key.
  if (!impl_->db) return;
  impl_->LogChange(prefs::Change::Op::Delete, key, nullptr);
  impl_->Queued();
  impl_->pending.Delete(key);
}

void PrefStore::DeleteAll() {
  std::lock_guard lock(impl_->mutex);
  for (auto& [key, value] : impl_->values) impl_->Release(value);
  impl_->values.clear();
  if (!impl_->db) return;
  impl_->LogChange(prefs::Change::Op::Clear, "-", nullptr);
  impl_->Queued();
  impl_->pending.DeleteAll();
}

bool PrefStore::Flush() {
  if (!impl_->db) return false;
  std::unique_lock lock(impl_->mutex);
  const uint64_t target = impl_->queued;
  if (impl_->attempted < target) {
    impl_->flushNow = true;
    impl_->wake.notify_one();
    impl_->written.wait(lock, [&] { return impl_->attempted >= target; });
  }
  return impl_->lastWriteOk;
}

std::map<std::string, PrefStore::Value> PrefStore::Snapshot() const {
  std::lock_guard lock(impl_->mutex);
  std::map<std::string, Value> out;
  for (const auto& [key, value] : impl_->values) {
    if (const auto* s = std::get_if<prefs::StringBuffer>(&value))
      out.emplace(key, **s);
    else if (const auto* i = std::get_if<int32_t>(&value))
      out.emplace(key, *i);
    else
      out.emplace(key, std::get<float>(value));
  }
  return out;
}

bool PrefStore::LogChangesTo(const std::string& file) {
  std::lock_guard lock(impl_->mutex);
  return impl_->changeLog.Open(file);
}

bool PrefStore::persistent() const { return impl_->db != nullptr; }

const std::string& PrefStore::path() const { return impl_->path; }

}  // namespace engine
