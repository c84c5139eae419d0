/*
 * Carries scene objects from waking through the per-frame calls to destruction. Wake enters a
 * component in the lists that the frame passes walk, and RunPendingStarts must start it before
 * those passes call it. Destroy only queues; ProcessDestroys runs the callbacks and frees the
 * memory at the end of the frame. A scene change instead tears the old scene down at once, through
 * UnloadActiveScene. In both cases Forget leaves nulls in the lists and CompactLists closes them
 * up later.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/log.h"

namespace engine {

namespace {
Runtime* gCurrent = nullptr;
}

Runtime::Runtime() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
  // Runtimes nest like a stack: the destructor puts back the previous one and its clock, so they
  // must be destroyed in the reverse order of their making.
  previous_ = gCurrent;
  gCurrent = this;
  Time::Bind(&clock_);
}

Runtime::~Runtime() {
  // Scene objects go while this runtime is still current: their components may stop routines.
  if (active_) UnloadActiveScene();
  for (auto& r : persistent_->roots_) DestroyTreeNow(*r);
  persistent_->roots_.clear();
  routines_.Clear();
  gCurrent = previous_;
  Time::Bind(previous_ ? &previous_->clock_ : nullptr);
}

// Needs a living runtime; ask HasCurrent first where there may be none.
Runtime& Runtime::Current() { return *gCurrent; }
bool Runtime::HasCurrent() { return gCurrent != nullptr; }

void Runtime::RemoveSystem(FrameSystem* s) { systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end()); }

// --- lifecycle ---

void Runtime::Wake(Component& c) {
  if (c.awoken_ || c.destroyed_) return;
  // Set before Awake runs, so that a WakeTree started from inside Awake does not wake this
  // component twice.
  c.awoken_ = true;
  live_.push_back(&c);
  // The mask is kept because Forget uses it to find the lists this component was entered in.
  c.hooks_ = c.FrameHooks();
  if (c.hooks_ & kHookFixedUpdate) fixedUpdates_.push_back(&c);
  if (c.hooks_ & kHookUpdate) updates_.push_back(&c);
  if (c.hooks_ & kHookLateUpdate) lateUpdates_.push_back(&c);
  pendingStart_.push_back(&c);
  c.Awake();
  // Awake may have switched the component or its object off, so the state is read again here.
  // Raising enablings_ makes RunPendingStarts look at the waiting list again.
  if (c.enabled_ && !c.destroyed_ && c.gameObject_->activeInHierarchy()) ++Component::enablings_, c.OnEnable();
}

// Writes null over the entry instead of erasing it, because a pass may be walking the list by
// index: erasing B from [A, B, C] during B's own call would move C into its place and C would be
// skipped. pendingStart_ is not touched here; the callers clean it themselves.
void Runtime::Forget(Component& c) {
  auto drop = [&](std::vector<Component*>& list) {
    // The newest are the likeliest to go (props made and dropped in play).
    auto it = std::find(list.rbegin(), list.rend(), &c);
    if (it != list.rend()) *it = nullptr;
  };
  drop(live_);
  listsHaveHoles_ = true;
  if (c.hooks_ & kHookFixedUpdate) drop(fixedUpdates_);
  if (c.hooks_ & kHookUpdate) drop(updates_);
  if (c.hooks_ & kHookLateUpdate) drop(lateUpdates_);
}

// Erasing keeps the remaining entries in wake order, which is the order of the frame calls.
void Runtime::CompactLists() {
  if (!listsHaveHoles_) return;
  listsHaveHoles_ = false;
  for (auto* list : {&live_, &fixedUpdates_, &updates_, &lateUpdates_}) std::erase(*list, nullptr);
}

void Runtime::WakeTree(SceneObject& root) {
  if (!root.activeInHierarchy() || root.destroyed_) return;
  // Index loops: Awake may add components or children.
  for (size_t i = 0; i < root.components_.size(); ++i) Wake(*root.components_[i]);
  // Children come after the object's own components, so a parent's Awake runs before those below
  // it.
  for (size_t i = 0; i < root.children_.size(); ++i) WakeTree(*root.children_[i]);
}

void Runtime::OnObjectActiveChanged(SceneObject& obj, bool nowActive) {
  if (nowActive) {
    // Components that slept wake; woken ones are enabled again.
    for (size_t i = 0; i < obj.components_.size(); ++i) {
      Component& c = *obj.components_[i];
      if (!c.awoken_) {
        Wake(c);
      } else if (c.enabled_ && !c.destroyed_) {
        // A component switched off before its Start still waits in pendingStart_, and this count
        // is what gets it looked at again.
        ++Component::enablings_;
        c.OnEnable();
      }
    }
  } else {
    for (auto& cp : obj.components_) {
      Component& c = *cp;
      if (c.awoken_ && c.enabled_ && !c.destroyed_) c.OnDisable();
      // Routines stop even for a disabled component, which gets no OnDisable here.
      routines_.StopAll(&c);
    }
  }
  for (size_t i = 0; i < obj.children_.size(); ++i) {
    SceneObject& child = *obj.children_[i];
    // A child that is switched off itself was inactive before and stays so, and its whole subtree
    // is left alone.
    if (child.activeSelf_) OnObjectActiveChanged(child, nowActive);
  }
}

void Runtime::RunPendingStarts() {
  // At rest only components of switched-off objects wait, and none of them can start
  // before something is switched on: look then, before making lists.
  if (startsLookedAt_ == Component::enablings_) return;
  // Noted before any Start runs, so that something enabled by a Start changes the count again and
  // is looked at in the next frame.
  startsLookedAt_ = Component::enablings_;
  // Destroyed and started entries also count as a reason to go on, since the pass below is what
  // removes them.
  if (std::none_of(pendingStart_.begin(), pendingStart_.end(),
                   [](Component* c) { return c->destroyed_ || c->started_ || c->isActiveAndEnabled(); }))
    return;
  std::vector<Component*> ready;
  std::vector<Component*> waiting;
  for (Component* c : pendingStart_) {
    if (c->destroyed_ || c->started_) continue;
    (c->isActiveAndEnabled() ? ready : waiting).push_back(c);
  }
  // Put back before the Starts run: components woken by a Start are appended here and wait for the
  // next frame.
  pendingStart_ = std::move(waiting);
  // Lower priority goes first, then creation order: priority/order pairs 0/5, 1/2 and 0/3 start as
  // 0/3, 0/5, 1/2.
  std::stable_sort(ready.begin(), ready.end(), [](Component* a, Component* b) {
    if (a->StartPriority() != b->StartPriority()) return a->StartPriority() < b->StartPriority();
    return a->order_ < b->order_;
  });
  for (Component* c : ready) {
    // An earlier Start may have switched this one off or destroyed it.
    if (c->destroyed_ || !c->isActiveAndEnabled()) {
      // Goes back to waiting, so its Start can still come once it is switched on again.
      if (!c->destroyed_) pendingStart_.push_back(c);
      continue;
    }
    c->started_ = true;
    c->Start();
  }
}

// --- destroying ---

void Runtime::Destroy(SceneObject* obj) {
  if (!obj || obj->destroyed_) return;
  // Marks the whole subtree at once, although its components get their callbacks only in
  // ProcessDestroys. Until then WakeTree and CopyTree pass over the marked objects, and another
  // Destroy of one of them returns early.
  std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
    o.destroyed_ = true;
    for (auto& c : o.children_) mark(*c);
  };
  mark(*obj);
  destroyObjects_.push_back(obj);
}

void Runtime::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  destroyComponents_.push_back(c);
}

// Runs the callbacks bottom up, children before the object's own components, but frees nothing:
// the owner of the tree releases the memory afterwards.
void Runtime::DestroyTreeNow(SceneObject& obj) {
  for (auto& child : obj.children_) DestroyTreeNow(*child);
  for (auto& cp : obj.components_) {
    Component& c = *cp;
    if (c.destroyed_) continue;
    // Read before the component is marked, so that OnDisable goes only to one that was awake and
    // active. One that never woke gets neither OnDisable nor OnDestroy.
    bool wasActive = c.awoken_ && c.enabled_ && obj.activeInHierarchy();
    c.destroyed_ = true;
    if (wasActive) c.OnDisable();
    if (c.awoken_) c.OnDestroy();
    routines_.StopAll(&c);
    Forget(c);
  }
  obj.destroyed_ = true;
}

void Runtime::ProcessDestroys() {
  // Destroying may destroy more (OnDestroy), so repeat until nothing is left.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    // The batch is moved out because the callbacks may queue more, which would otherwise change
    // the vector being walked.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (Component* c : comps) {
      if (c->destroyed_) continue;
      SceneObject* owner = c->gameObject_;
      bool wasActive = c->awoken_ && c->enabled_ && owner->activeInHierarchy();
      c->destroyed_ = true;
      if (wasActive) c->OnDisable();
      if (c->awoken_) c->OnDestroy();
      routines_.StopAll(c);
      Forget(*c);
      // The raw pointer must leave the waiting list before the erase below frees the component.
      std::erase(pendingStart_, c);
      auto& list = owner->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
    }

    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    // A child can be queued before its ancestor. If B under A was destroyed first and A after it,
    // B is skipped and A's tree takes it along, so its callbacks run once.
    std::unordered_set<SceneObject*> queued(objs.begin(), objs.end());
    for (SceneObject* o : objs) {
      bool underQueued = false;
      for (SceneObject* p = o->parent_; p; p = p->parent_)
        if (queued.count(p)) underQueued = true;
      if (underQueued) continue;  // goes with its ancestor
      DestroyTreeNow(*o);
    }
    // Forget the dying components before their memory goes.
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
    // Memory goes in a second pass, after the callbacks of all queued trees, so an OnDestroy can
    // still reach the other objects of the batch.
    for (SceneObject* o : objs) {
      bool underQueued = false;
      for (SceneObject* p = o->parent_; p; p = p->parent_)
        if (queued.count(p)) underQueued = true;
      if (underQueued) continue;
      if (o->parent_ || o->scene_) {
        std::unique_ptr<SceneObject> gone = o->DetachFromParent();
      }
    }
  }
  CompactLists();
}

// --- scenes ---

bool Runtime::LoadScene(const std::string& name) {
  if (std::find(buildList_.begin(), buildList_.end(), name) == buildList_.end()) {
    Log::Error("no scene named \"", name, "\" in the build list");
    return false;
  }
  // A later request in the same frame replaces an earlier one.
  pendingLoad_ = name;
  return true;
}

bool Runtime::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::Error("no scene at build index ", buildIndex);
    return false;
  }
  pendingLoad_ = buildList_[buildIndex];
  return true;
}

bool Runtime::LoadSceneNow(const std::string& name) {
  if (!sceneFactory_) {
    Log::Error("cannot load scene \"", name, "\": no scene factory");
    return false;
  }
  auto it = std::find(buildList_.begin(), buildList_.end(), name);
  // A name outside the build list still goes to the factory, with index -1; only LoadScene insists
  // on the list.
  int index = it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
  // The new scene is built while the old one still stands, so a failure here leaves the old one
  // running.
  std::unique_ptr<Scene> scene = sceneFactory_(name, index);
  if (!scene) {
    Log::Error("scene \"", name, "\" was not loaded; staying in ", active_ ? active_->name() : std::string("no scene"));
    return false;
  }
  ActivateScene(std::move(scene));
  Log::Info("scene \"", active_->name(), "\" started");  // `name` may have been the old scene's own
  return true;
}

void Runtime::UnloadActiveScene() {
  // Systems hear of it while the scene's objects are still whole.
  for (FrameSystem* s : systems_) s->SceneUnloading(*active_);
  for (auto& r : active_->roots_) DestroyTreeNow(*r);
  // Objects queued for destruction in the old scene are gone with it.
  std::erase_if(destroyObjects_, [&](SceneObject* o) { return o->scene_ == active_.get(); });
  // Reads through each component to its object, so it must come before active_.reset() frees them.
  std::erase_if(destroyComponents_, [&](Component* c) { return c->gameObject_->scene_ == active_.get(); });
  CompactLists();
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), [](Component* c) { return c->destroyed_; }),
                      pendingStart_.end());
  // Comes last, once the queues and lists hold no more pointers into the scene.
  active_.reset();
}

void Runtime::ActivateScene(std::unique_ptr<Scene> scene) {
  if (active_) UnloadActiveScene();
  // The new scene is already the active one when its objects wake, so an Awake that searches or
  // instantiates works in it.
  active_ = std::move(scene);
  // The roots as they were: a root that asks to be kept across loads while it wakes
  // leaves the list, and the next one must still wake.
  std::vector<SceneObject*> roots;
  for (auto& r : active_->roots_) roots.push_back(r.get());
  for (SceneObject* r : roots) WakeTree(*r);
}

void Runtime::DontDestroyOnLoad(SceneObject* root) {
  if (!root) return;
  if (root->parent_) {
    Log::Warning("only a root can be kept across scene loads; ", root->Path(), " is moved to the top");
    root->SetParent(nullptr, true);
  }
  if (root->scene_ == persistent_.get()) return;
  // Ownership passes through this pointer into the persistent scene, so the object is neither
  // destroyed nor woken again.
  std::unique_ptr<SceneObject> self = root->DetachFromParent();
  persistent_->AdoptRoot(std::move(self));
}

void Runtime::ApplyPendingLoad() {
  if (!pendingLoad_) return;
  std::string name = *pendingLoad_;
  // Cleared before loading, so that a LoadScene call from an Awake in the new scene is kept for
  // the next frame.
  pendingLoad_.reset();
  LoadSceneNow(name);
}

// --- finding ---

SceneObject* Runtime::Find(std::string_view name) const {
  if (active_)
    if (SceneObject* o = active_->FindByName(name)) return o;
  return persistent_->FindByName(name);
}

SceneObject* Runtime::FindWithTag(std::string_view tag) const {
  if (active_)
    if (SceneObject* o = active_->FindWithTag(tag)) return o;
  return persistent_->FindWithTag(tag);
}

std::vector<SceneObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  if (active_) out = active_->FindGameObjectsWithTag(tag);
  auto more = persistent_->FindGameObjectsWithTag(tag);
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

// --- copies ---

std::unique_ptr<SceneObject> Runtime::CopyTree(const SceneObject& src, ReferenceMap& map) {
  auto copy = std::make_unique<SceneObject>(src.name);
  copy->tag = src.tag;
  copy->layer = src.layer;
  copy->localPosition_ = src.localPosition_;
  copy->localEuler_ = src.localEuler_;
  copy->localScale_ = src.localScale_;
  copy->activeSelf_ = src.activeSelf_;
  copy->activeInHierarchy_ = src.activeSelf_;  // no parent yet
  map.objects[&src] = copy.get();
  for (auto& c : src.components_) {
    if (c->destroyed_) continue;
    // Attached asleep, because Awake must not run before the whole tree is copied and its
    // references are remapped.
    Component* cc = copy->AttachComponentAsleep(c->Clone());
    map.components[c.get()] = cc;
  }
  for (auto& ch : src.children_) {
    if (ch->destroyed_) continue;
    copy->AdoptChild(CopyTree(*ch, map), copy->childCount());
  }
  return copy;
}

SceneObject* Runtime::Instantiate(const SceneObject& original, SceneObject* parent, bool worldPositionStays) {
  ReferenceMap map;
  std::unique_ptr<SceneObject> copy = CopyTree(original, map);
  // Runs after the full copy, when the map knows each copied component, and before waking, so
  // Awake sees references into the copy.
  if (remapper_)
    for (auto& [from, to] : map.components) remapper_(*to, map);
  SceneObject* raw = copy.get();
  Vector3 worldPos = original.position();
  Quaternion worldRot = original.rotation();
  if (parent) {
    parent->AdoptChild(std::move(copy), parent->childCount());
  } else {
    if (!active_) {
      Log::Error("cannot copy ", original.name, ": no active scene");
      // The copy is still owned by the local pointer and is freed on return.
      return nullptr;
    }
    active_->AdoptRoot(std::move(copy));
  }
  // Without this the copied local pose applies under the new parent: local (1, 0, 0) under an
  // unrotated, unscaled parent at (5, 0, 0) lands at (6, 0, 0). Only position and rotation are
  // restored, not world scale.
  if (worldPositionStays) {
    raw->SetPosition(worldPos);
    raw->SetRotation(worldRot);
  }
  // Last, so that Awake sees the final parent and pose. Under an inactive parent the copy sleeps
  // until it is switched on.
  WakeTree(*raw);
  return raw;
}

// --- the frame ---

template <typename Call> void Runtime::RunHook(std::vector<Component*>& list, Call call) {
  // Index loop up to the length at the start: a call may wake more (they start next frame).
  // A scene loaded at once from a call shortens the list.
  const size_t n = list.size();
  // Each entry is checked when its turn comes, since an earlier call in the pass may have switched
  // it off or left a null.
  for (size_t i = 0; i < n && i < list.size(); ++i)
    if (Component* c = list[i]; c && c->started_ && c->isActiveAndEnabled()) call(*c);
}

void Runtime::Frame(float realDelta) {
  ApplyPendingLoad();

  // A long stall is cut to maximumDeltaTime, which also bounds the physics steps one frame can ask
  // for; a negative delta counts as zero.
  float unscaled = std::clamp(realDelta, 0.0f, clock_.maximumDeltaTime);
  clock_.frameCount += 1;
  clock_.unscaledDeltaTime = unscaled;
  // A timeScale of 0 stops scaled time and the physics steps, while Update and unscaled time go
  // on.
  clock_.deltaTime = unscaled * clock_.timeScale;
  clock_.unscaledTime += unscaled;
  clock_.time += clock_.deltaTime;

  RunPendingStarts();

  fixedAccumulator_ += clock_.deltaTime;
  // A tiny tolerance keeps 1/60 s frames from drifting past a 0.02 s step boundary.
  while (fixedAccumulator_ + 1e-7 >= clock_.fixedDeltaTime) {
    // The remainder carries over: with a 0.02 step, 0.05 s gathered gives two steps and leaves
    // 0.01. The step must be above zero for the loop to end.
    fixedAccumulator_ -= clock_.fixedDeltaTime;
    RunHook(fixedUpdates_, [](Component& c) { c.FixedUpdate(); });
    for (FrameSystem* s : systems_) s->PhysicsStep(clock_.fixedDeltaTime);
  }

  for (FrameSystem* s : systems_) s->Input();

  RunHook(updates_, [](Component& c) { c.Update(); });

  routines_.Tick();

  for (FrameSystem* s : systems_) s->LateTick(clock_);

  RunHook(lateUpdates_, [](Component& c) { c.LateUpdate(); });

  for (FrameSystem* s : systems_) s->Render();

  // Comes after the last pass, so objects destroyed during the frame keep their memory until here.
  ProcessDestroys();
}

}  // namespace engine
