#pragma once
// A scene: a named set of root objects. It owns every object under its roots.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name, int buildIndex = -1) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }

  // A new object under `parent` (a root of this scene when null), asleep until the runtime wakes it.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // Takes a detached tree as the last root.
  SceneObject* AdoptRoot(std::unique_ptr<SceneObject> root);

  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // Depth first from the roots in order; stops when `visit` returns false.
  void ForEachObject(const std::function<bool(SceneObject&)>& visit, bool includeInactive = true) const;
  // First object of that name (active ones only unless asked), depth first.
  SceneObject* FindByName(std::string_view name, bool includeInactive = false) const;
  // A path of names from a root: "Root/Child".
  SceneObject* FindByPath(std::string_view path) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;

 private:
  friend class SceneObject;
  friend class Runtime;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
