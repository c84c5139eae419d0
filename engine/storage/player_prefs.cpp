/*
 * Forwards each static preference call to the store bound at that moment, or to a fallback store
 * held in memory. Every call goes through Current, so binding takes effect from the next one.
 */
#include <atomic>

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"

namespace engine {
namespace {

std::atomic<PrefStore*> gBound{nullptr};
std::atomic<bool> gNoted{false};

PrefStore& Current() {
  if (PrefStore* bound = gBound.load(std::memory_order_acquire)) return *bound;
  // Built on first need and kept until the program ends. Values set here stay here: binding a
  // store later does not move them.
  static PrefStore memoryOnly{std::string()};
  if (!gNoted.exchange(true)) Log::Debug("PlayerPrefs: no store bound; using a memory-only store");
  return memoryOnly;
}

}  // namespace

void PlayerPrefs::Bind(PrefStore* store) {
  // Release pairs with the acquire in Current, so a thread that sees the pointer also sees the
  // store fully built. Null brings back the fallback.
  gBound.store(store, std::memory_order_release);
  gNoted = false;  // a later fallback is noted again
}

PrefStore* PlayerPrefs::store() { return &Current(); }
int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) { return Current().GetInt(key, defaultValue); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return Current().GetFloat(key, defaultValue); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Current().GetString(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int32_t value) { Current().SetInt(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Current().SetFloat(key, value); }
void PlayerPrefs::SetString(const std::string& key, std::string value) { Current().SetString(key, std::move(value)); }
bool PlayerPrefs::HasKey(const std::string& key) { return Current().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Current().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Current().DeleteAll(); }
void PlayerPrefs::Save() { Current().Flush(); }

}  // namespace engine
