#pragma once
// A scene object: a node of the scene hierarchy with a transform and components.
// An object owns its children and its components; a scene owns its roots.

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Component;
class Scene;
class Runtime;

// Physics layers by number; only these two have names.
constexpr int kLayerDefault = 0;
constexpr int kLayerIgnoreRaycast = 2;
// The layer's name ("Default", "Ignore Raycast"), or its number as text.
std::string LayerToName(int layer);
// -1 when the name is neither a known name nor a number in [0, 31].
int NameToLayer(std::string_view name);

class SceneObject;

// Hears when an object's world transform may have changed (its transform version
// moved), so that a system can follow the few objects that move without looking at
// every object it holds at every step.
class TransformObserver {
 public:
  virtual void TransformChanged(const SceneObject& object) = 0;

 protected:
  ~TransformObserver() = default;
};

class SceneObject {
 public:
  explicit SceneObject(std::string name = "GameObject");
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = kLayerDefault;

  bool CompareTag(std::string_view t) const { return tag == t; }

  // --- activity ---
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Turning an object on wakes components that never woke; turning it off
  // stops their timed routines. Children follow their parent.
  void SetActive(bool active);

  // --- transform ---
  // The world matrix is kept between reads: a change of local position, rotation, scale
  // or parent marks the object and everything below it, and the next read rebuilds
  // what was marked. Setting a value it already has changes nothing.
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    if (!SameBits(p, localPosition_)) localPosition_ = p, localDirty_ = true, MarkTransformChanged();
  }
  Vector3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vector3 e) {
    if (!SameBits(e, localEuler_)) localEuler_ = e, localDirty_ = true, MarkTransformChanged();
  }
  Quaternion localRotation() const;
  void SetLocalRotation(const Quaternion& q) { SetLocalEulerAngles(q.eulerAngles()); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    if (!SameBits(s, localScale_)) localScale_ = s, localDirty_ = true, MarkTransformChanged();
  }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  // The world scale, exact while rotations stay about z.
  Vector3 lossyScale() const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().InverseAffine(); }
  Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return worldToLocalMatrix().MultiplyPoint(world); }
  // Changes whenever the world transform may have changed since the world matrix was
  // last read (a watcher that reads the matrix after noting this sees every change).
  uint32_t transformVersion() const { return transformVersion_; }
  // One observer an object: told whenever the transform version moves (this object's or
  // an ancestor's change).
  void SetTransformObserver(TransformObserver* observer) { transformObserver_ = observer; }
  TransformObserver* transformObserver() const { return transformObserver_; }
  // Counts re-parentings in the process: what was found up the hierarchy (a body, a
  // holder) may have changed when this moved on.
  static uint64_t hierarchyChanges() { return hierarchyChanges_; }

  // --- hierarchy ---
  SceneObject* parent() const { return parent_; }
  Scene* scene() const { return scene_; }
  // Moves this object under `newParent` (null: a root of its scene) as its last child.
  // With worldPositionStays the world position, rotation and scale are kept.
  // Refuses (logged) to move an object under itself or its own descendant.
  void SetParent(SceneObject* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneObject* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A descendant by a path of child names ("Arm/Hand"), or null.
  SceneObject* Find(std::string_view path) const;
  bool IsChildOf(const SceneObject* ancestor) const;  // true for itself too
  // "Root/Child/Grandchild".
  std::string Path() const;

  // --- components ---
  template <typename T, typename... Args> T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  // Takes ownership; wakes the component now when the object is active.
  Component* AttachComponent(std::unique_ptr<Component> c);
  // Attaches without waking (the loader wakes a whole scene at once).
  Component* AttachComponentAsleep(std::unique_ptr<Component> c);

  // `c` as a T, or null. A final T is told by its type id alone: a dynamic cast that
  // fails walks the whole class tree, and a finger's frame asks many objects.
  template <typename T, typename C> static T* As(C* c) {
    if constexpr (std::is_final_v<T>) {
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }
  template <typename T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = As<T>(c.get())) return t;
    return nullptr;
  }
  template <typename T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = As<T>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth first.
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <typename T> T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Moves whenever a component joins this object (what its components hear may change).
  uint32_t componentsVersion() const { return componentsVersion_; }
  // Moves whenever a component joins any object: what was true of every object's
  // components stays true while this holds still, without a look at the objects.
  static uint64_t componentChanges() { return componentChanges_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }

  // Marked by Destroy; gone at the end of the frame.
  bool isDestroyed() const { return destroyed_; }
  // Expires when the object is gone; tweens and callbacks aimed at it hold this.
  std::weak_ptr<const void> lifeToken() const { return life_; }

 private:
  friend class Scene;
  friend class Runtime;
  template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = As<T>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  std::unique_ptr<SceneObject> DetachFromParent();
  void AdoptChild(std::unique_ptr<SceneObject> child, int index);
  void SetSceneRecursive(Scene* s);
  void OnHierarchyActiveChanged(bool nowActive);
  // Recomputes activeInHierarchy_ here and below from the parent's.
  void RefreshActiveInHierarchy();
  // Marks this object's world matrix and everything below it out of date. Below an
  // object already marked everything is marked, so the walk stops there.
  void MarkTransformChanged();
  static bool SameBits(Vector3 a, Vector3 b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
  }

  Vector3 localPosition_{};
  Vector3 localEuler_{};
  Vector3 localScale_{1, 1, 1};
  mutable Matrix4x4 world_;
  // The local matrix too: below a moving parent (a hand and the prop in it) an object's
  // own place seldom changes, and its matrix is most of the cost of a rebuild.
  mutable Matrix4x4 local_;
  mutable bool worldDirty_ = true;
  mutable bool localDirty_ = true;
  uint32_t transformVersion_ = 0;
  TransformObserver* transformObserver_ = nullptr;
  uint32_t componentsVersion_ = 0;
  static inline uint64_t hierarchyChanges_ = 0;
  static inline uint64_t componentChanges_ = 0;
  bool activeSelf_ = true;
  // Kept up to date by SetActive and every change of parent: asked for far more often
  // than it changes (every component, every collider, every frame).
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  std::shared_ptr<const void> life_ = std::make_shared<int>(0);
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
