#pragma once
// Identity -> scene object, walked in the order the entries were added (the
// order the start-up walk found the objects in).

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class SceneObject;
}

namespace game {

class ObjectMap {
 public:
  using Entry = std::pair<std::string, engine::SceneObject*>;

  // Adds the entry; false (and nothing changes) when the key is there already,
  // so the first object of an identity is the one kept.
  bool TryAdd(const std::string& key, engine::SceneObject* object) {
    if (!index_.emplace(key, entries_.size()).second) return false;
    entries_.emplace_back(key, object);
    return true;
  }
  // The object of that key, or null.
  engine::SceneObject* Find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : entries_[it->second].second;
  }
  bool Contains(const std::string& key) const { return index_.count(key) != 0; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() {
    entries_.clear();
    index_.clear();
  }
  // Entries in insertion order.
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> index_;
};

}  // namespace game
