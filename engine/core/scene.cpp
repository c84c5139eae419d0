/*
 * Builds and searches a scene's tree of objects. A new object goes to its parent or to the list of
 * roots through an adopting step that takes ownership and sets the scene pointer and active flag.
 * The searches by name and tag share one depth-first walk, while a path is followed level by level
 * from each root that matches its first name. Objects marked destroyed can still be in the tree,
 * so each search filters them out itself.
 */
#include "engine/core/scene.h"

#include "engine/core/component.h"

namespace engine {

Scene::~Scene() = default;

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  auto obj = std::make_unique<SceneObject>(std::move(name));
  SceneObject* raw = obj.get();
  if (parent) {
    parent->AdoptChild(std::move(obj), parent->childCount());
  } else {
    AdoptRoot(std::move(obj));
  }
  return raw;
}

SceneObject* Scene::AdoptRoot(std::unique_ptr<SceneObject> root) {
  SceneObject* raw = root.get();
  raw->parent_ = nullptr;
  raw->RefreshActiveInHierarchy();
  raw->SetSceneRecursive(this);
  roots_.push_back(std::move(root));
  return raw;
}

namespace {
bool Walk(const SceneObject& o, const std::function<bool(SceneObject&)>& visit, bool includeInactive) {
  // Skipping an inactive object skips its subtree too, yet returns true so that its siblings are
  // still visited; false would end the whole walk.
  if (!includeInactive && !o.activeSelf()) return true;
  if (!visit(const_cast<SceneObject&>(o))) return false;
  for (auto& c : o.children())
    if (!Walk(*c, visit, includeInactive)) return false;
  return true;
}
}  // namespace

void Scene::ForEachObject(const std::function<bool(SceneObject&)>& visit, bool includeInactive) const {
  for (auto& r : roots_)
    if (!Walk(*r, visit, includeInactive)) return;
}

SceneObject* Scene::FindByName(std::string_view name, bool includeInactive) const {
  SceneObject* found = nullptr;
  ForEachObject(
      [&](SceneObject& o) {
        if (o.name == name && !o.isDestroyed()) found = &o;
        return found == nullptr;
      },
      includeInactive);
  return found;
}

SceneObject* Scene::FindByPath(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name != head || r->isDestroyed()) continue;
    if (slash == std::string_view::npos) return r.get();
    // A miss below this root moves on to the next root of the same name: with two roots A, the B
    // of "A/B" may be under either.
    if (SceneObject* o = r->Find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  ForEachObject(
      [&](SceneObject& o) {
        if (o.tag == tag && !o.isDestroyed() && o.activeInHierarchy()) found = &o;
        return found == nullptr;
      },
      false);
  return found;
}

std::vector<SceneObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  ForEachObject(
      [&](SceneObject& o) {
        if (o.tag == tag && !o.isDestroyed() && o.activeInHierarchy()) out.push_back(&o);
        return true;
      },
      false);
  return out;
}

}  // namespace engine
