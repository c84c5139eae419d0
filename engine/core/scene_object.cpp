/*
 * Keeps ownership, active flags and transforms consistent as objects move, switch on or off and
 * gain components. The world matrix is cached: a change pushes a dirty mark down the tree, and a
 * read pulls fresh matrices from the ancestors. Re-parenting takes the owning pointer out of one
 * list and hands it to another, refreshing active flags silently on the way; the runtime is told
 * at the end, and only if the outcome differs. Components are attached first and woken second.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

std::string LayerToName(int layer) {
  if (layer == kLayerDefault) return "Default";
  if (layer == kLayerIgnoreRaycast) return "Ignore Raycast";
  return std::to_string(layer);
}

int NameToLayer(std::string_view name) {
  if (name == "Default") return kLayerDefault;
  if (name == "Ignore Raycast") return kLayerIgnoreRaycast;
  int value = -1;
  auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
  // The whole text must be a number in range: "12" gives 12, while "12a", "-1" and "32" give -1.
  if (ec != std::errc() || ptr != name.data() + name.size() || value < 0 || value > 31) return -1;
  return value;
}

SceneObject::SceneObject(std::string n) : name(std::move(n)) {}

SceneObject::~SceneObject() {
  // Children go first, then our components, so nothing sees a half-gone parent.
  children_.clear();
  components_.clear();
}

void SceneObject::RefreshActiveInHierarchy() {
  const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // nothing below changes either
  activeInHierarchy_ = now;
  for (auto& child : children_) child->RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent the object's own flag can flip with no change in the hierarchy, and
  // then the runtime is not told.
  bool before = activeInHierarchy();
  activeSelf_ = active;
  RefreshActiveInHierarchy();
  bool after = activeInHierarchy();
  if (before != after) OnHierarchyActiveChanged(after);
}

void SceneObject::OnHierarchyActiveChanged(bool nowActive) {
  if (scene_ && Runtime::HasCurrent()) Runtime::Current().OnObjectActiveChanged(*this, nowActive);
}

void SceneObject::MarkTransformChanged() {
  // A clean object has clean ancestors, since reading its matrix reads theirs first; so below a
  // dirty object nothing is clean. It also means that several changes between two reads move the
  // version once, and a watcher must read the matrix to hear of the next change.
  if (worldDirty_) return;
  worldDirty_ = true;
  ++transformVersion_;
  if (transformObserver_) transformObserver_->TransformChanged(*this);
  for (auto& child : children_) child->MarkTransformChanged();
}

Quaternion SceneObject::localRotation() const {
  // Most of the school turns about z only: one half angle, no composed rotations.
  if (localEuler_.x == 0 && localEuler_.y == 0) {
    float h = localEuler_.z * kDeg2Rad * 0.5f;
    return {0, 0, std::sin(h), std::cos(h)};
  }
  return Quaternion::Euler(localEuler_);
}

Matrix4x4 SceneObject::localToWorldMatrix() const {
  if (worldDirty_) {
    // When only an ancestor moved, localDirty_ is still false and the multiplication below is all
    // that is redone.
    if (localDirty_) local_ = Matrix4x4::TRS(localPosition_, localRotation(), localScale_), localDirty_ = false;
    world_ = parent_ ? parent_->localToWorldMatrix() * local_ : local_;
    worldDirty_ = false;
  }
  return world_;
}

Vector3 SceneObject::position() const {
  return parent_ ? parent_->localToWorldMatrix().MultiplyPoint(localPosition_) : localPosition_;
}

void SceneObject::SetPosition(Vector3 world) {
  SetLocalPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint(world) : world);
}

Quaternion SceneObject::rotation() const {
  Quaternion q = localRotation();
  for (const SceneObject* p = parent_; p; p = p->parent_) q = p->localRotation() * q;
  return q;
}

void SceneObject::SetRotation(const Quaternion& world) {
  // World is parent times local, so the parent's inverse on the left leaves the local part.
  // SetLocalRotation stores it as Euler angles.
  SetLocalRotation(parent_ ? parent_->rotation().Inverse() * world : world);
}

Vector3 SceneObject::lossyScale() const {
  Vector3 s = localScale_;
  for (const SceneObject* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
  return s;
}

// Needs a parent or a scene, which SetParent checks first. scene_ is left set, because SetParent
// still uses it to make the object a root.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
  std::unique_ptr<SceneObject> self = std::move(*it);
  list.erase(it);
  parent_ = nullptr;
  ++hierarchyChanges_;
  MarkTransformChanged();
  RefreshActiveInHierarchy();
  return self;
}

void SceneObject::AdoptChild(std::unique_ptr<SceneObject> child, int index) {
  // The parent link comes first because the active flag is computed from it. The transform is
  // marked again because an observer told during the detach may have read the matrix and so
  // cleaned it.
  child->parent_ = this;
  ++hierarchyChanges_;
  child->MarkTransformChanged();
  child->RefreshActiveInHierarchy();
  child->SetSceneRecursive(scene_);
  index = std::clamp(index, 0, childCount());
  children_.insert(children_.begin() + index, std::move(child));
}

void SceneObject::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->SetSceneRecursive(s);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) {
    if (newParent) SetAsLastSibling();
    return;
  }
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("cannot move ", Path(), " under its own descendant ", newParent->Path());
    return;
  }
  if (!scene_ && !newParent) {
    Log::Error("cannot make ", name, " a root: it belongs to no scene");
    return;
  }
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  // The detach recomputes the flag as for a root, so a move between two inactive parents can turn
  // it on and off again. Comparing only the start and the end hides that.
  bool wasActive = activeInHierarchy();

  std::unique_ptr<SceneObject> self;
  if (parent_ || scene_) {
    self = DetachFromParent();
  } else {
    Log::Error("cannot move ", name, ": it is not in a scene");
    return;
  }
  if (newParent) {
    newParent->AdoptChild(std::move(self), newParent->childCount());
  } else {
    scene_->AdoptRoot(std::move(self));
  }

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // The local scale is the world scale divided by the parent's: 2 under a parent of 4 gives 0.5.
    // Under a parent scaled to almost zero the division is skipped and the world value is stored
    // as it is.
    auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
    SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
  }
  bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) OnHierarchyActiveChanged(nowActive);
}

SceneObject* SceneObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index].get();
}

int SceneObject::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

void SceneObject::SetSiblingIndex(int index) {
  if (!parent_ && !scene_) return;
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int from = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == index) return;
  // The index is the final place, counted after the removal: moving A of A B C D to 2 gives B C A
  // D.
  auto self = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(self));
}

void SceneObject::SetAsLastSibling() {
  if (!parent_ && !scene_) return;
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

SceneObject* SceneObject::Find(std::string_view path) const {
  // An empty path gives this object itself. Among children of the same name only the first that is
  // not destroyed is followed.
  const SceneObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name == head && !c->destroyed_) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

std::string SceneObject::Path() const {
  std::string p = name;
  for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
  return p;
}

Component* SceneObject::AttachComponentAsleep(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  if (Runtime::HasCurrent()) raw->order_ = Runtime::Current().nextOrder_++;
  components_.push_back(std::move(c));
  ++componentsVersion_;
  ++componentChanges_;
  return raw;
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = AttachComponentAsleep(std::move(c));
  // By now the component is in the list and the counters have moved, so code run by the wake can
  // already find it through GetComponent.
  if (scene_ && activeInHierarchy() && Runtime::HasCurrent()) Runtime::Current().Wake(*raw);
  return raw;
}

}  // namespace engine
