#pragma once
// The runtime: scenes, the component lifecycle and the frame loop.
//
// Order of one frame (Frame()):
//   1. A scene load asked for during the last frame happens: the old scene's
//      objects are destroyed, the new one is built whole, then woken
//      (Awake, OnEnable) object by object, depth first.
//   2. The clock advances (scaled and unscaled time, frame count).
//   3. Before-first-frame: Start of every woken, enabled, active component that
//      has not started, by StartPriority(), then creation order.
//   4. Physics steps of fixedDeltaTime while enough time has gathered: FixedUpdate
//      of every component, then each system's PhysicsStep (simulation, contacts).
//   5. Input: each system's Input().
//   6. Update of every component, in the order they woke (so are steps 4 and 9).
//   7. Timed routines whose wait is over resume.
//   8. Each system's LateTick (tweens and delayed calls, then animators:
//      engine/animation/animation_system.h).
//   9. LateUpdate of every component.
//  10. Each system's Render().
//  11. Objects and components destroyed during the frame go (OnDisable, OnDestroy).
// Components created during a frame start at step 3 of the next one.
// Steps 4, 6 and 9 go through a list per call, of the components whose type has
// it (Component::FrameHooks), so a pass costs what its callees do.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/time/routine_scheduler.h"
#include "engine/time/time.h"

namespace engine {

// A facility driven by the frame loop (physics, input, tweens, rendering).
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void PhysicsStep(float /*dt*/) {}
  virtual void Input() {}
  virtual void LateTick(const FrameClock& /*clock*/) {}
  virtual void Render() {}
  // Before the objects of a scene are destroyed.
  virtual void SceneUnloading(Scene& /*scene*/) {}
};

// Where the copy of each object and component of a template went.
struct ReferenceMap {
  std::unordered_map<const SceneObject*, SceneObject*> objects;
  std::unordered_map<const Component*, Component*> components;
  SceneObject* Map(SceneObject* o) const {
    auto it = objects.find(o);
    return it == objects.end() ? o : it->second;
  }
  Component* Map(Component* c) const {
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
  }
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime of this process (the one most recently made and not yet gone).
  static Runtime& Current();
  static bool HasCurrent();

  FrameClock& clock() { return clock_; }
  RoutineScheduler& routines() { return routines_; }

  // --- scenes ---
  // Builds a scene by name; returns null (after logging why) when it cannot.
  using SceneFactory = std::function<std::unique_ptr<Scene>(const std::string& name, int buildIndex)>;
  void SetSceneFactory(SceneFactory f) { sceneFactory_ = std::move(f); }
  void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& buildList() const { return buildList_; }
  // Asks for a scene at the start of the next frame. False when the name or index is unknown.
  bool LoadScene(const std::string& name);
  bool LoadScene(int buildIndex);
  // Loads at once (tests, start-up). False (and nothing changes) when the scene cannot be built.
  bool LoadSceneNow(const std::string& name);
  // Puts a built scene in place of the active one and wakes it.
  void ActivateScene(std::unique_ptr<Scene> scene);
  Scene* activeScene() const { return active_.get(); }
  // Holds the objects kept across scene loads.
  Scene& persistentScene() { return *persistent_; }
  void DontDestroyOnLoad(SceneObject* root);

  // --- objects ---
  void Destroy(SceneObject* obj);
  void Destroy(Component* c);
  // A deep copy of `original` under `parent` (a root of the active scene when null),
  // references inside the copy pointing into the copy. Woken at once when active.
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr, bool worldPositionStays = false);
  // Points the bound reference fields of a copied component into the copy.
  using ReferenceRemapper = std::function<void(Component& copy, const ReferenceMap& map)>;
  void SetReferenceRemapper(ReferenceRemapper r) { remapper_ = std::move(r); }

  // Searches the active scene, then the persistent one.
  SceneObject* Find(std::string_view name) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // Every live woken component of type T, in wake order.
  template <typename T> std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : live_)
      if (c && !c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  template <typename T> T* FindObjectOfType() const {
    for (Component* c : live_)
      if (c && !c->destroyed_ && c->isActiveAndEnabled())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }

  // --- the loop ---
  void AddSystem(FrameSystem* s) { systems_.push_back(s); }
  void RemoveSystem(FrameSystem* s);
  // One frame of `realDelta` seconds of wall-clock time.
  void Frame(float realDelta);
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Wakes every not yet woken component of an active object in the tree, depth first.
  void WakeTree(SceneObject& root);

 private:
  friend class SceneObject;
  friend class Component;
  void Wake(Component& c);
  // Takes a dying component out of the lists the frame walks.
  void Forget(Component& c);
  // Drops the holes Forget left.
  void CompactLists();
  // One pass of a per-frame call over the components that were started before it began.
  template <typename Call> void RunHook(std::vector<Component*>& list, Call call);
  void RunPendingStarts();
  void ProcessDestroys();
  void DestroyTreeNow(SceneObject& obj);
  void UnloadActiveScene();
  void OnObjectActiveChanged(SceneObject& obj, bool nowActive);
  void ApplyPendingLoad();
  static std::unique_ptr<SceneObject> CopyTree(const SceneObject& src, ReferenceMap& map);

  FrameClock clock_;
  RoutineScheduler routines_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  SceneFactory sceneFactory_;
  ReferenceRemapper remapper_;
  std::vector<std::string> buildList_;
  std::optional<std::string> pendingLoad_;
  std::vector<Component*> live_;          // woken components, in wake order; null once destroyed
  // Like live_, each of the components whose type has FixedUpdate, Update or LateUpdate.
  std::vector<Component*> fixedUpdates_, updates_, lateUpdates_;
  bool listsHaveHoles_ = false;            // Forget left nulls for CompactLists
  std::vector<Component*> pendingStart_;  // woken, not yet started
  uint64_t startsLookedAt_ = UINT64_MAX;  // Component::enablings_ at the last look
  std::vector<SceneObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  std::vector<FrameSystem*> systems_;
  double fixedAccumulator_ = 0;
  uint64_t nextOrder_ = 1;
  bool quitRequested_ = false;
  Runtime* previous_ = nullptr;
};

// Shorthands for game code.
inline void Destroy(SceneObject* o) { Runtime::Current().Destroy(o); }
inline void Destroy(Component* c) { Runtime::Current().Destroy(c); }

}  // namespace engine
