#pragma once
// A component: behaviour attached to a scene object and called by the frame loop.
// See engine/core/runtime.h for the order of the calls.

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/scene_object.h"
#include "engine/time/routine.h"

namespace engine {

class Collider2D;
struct Collision2D;

// The per-frame calls a component type may have; the loop keeps a list for each and
// calls only the components whose type has that call.
constexpr uint8_t kHookFixedUpdate = 1;
constexpr uint8_t kHookUpdate = 2;
constexpr uint8_t kHookLateUpdate = 4;
constexpr uint8_t kAllFrameHooks = kHookFixedUpdate | kHookUpdate | kHookLateUpdate;

class Component {
 public:
  Component();
  // A copy is a fresh, unattached, sleeping component with the same field values.
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  SceneObject* gameObject() const { return gameObject_; }
  SceneObject* transform() const { return gameObject_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, attached, and its object active in the hierarchy. Inline: the frame asks it
  // of every component with a per-frame call, every frame.
  bool isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
  }

  // The type's name as written in scene files and in the state dump.
  virtual std::string_view TypeName() const = 0;
  virtual std::unique_ptr<Component> Clone() const = 0;
  // Lower runs first among the before-first-frame calls; ties go by creation order.
  virtual int StartPriority() const { return 0; }
  // Which of FixedUpdate, Update and LateUpdate the type has; asked once, when it wakes.
  // A type that says nothing gets all three.
  virtual uint8_t FrameHooks() const { return kAllFrameHooks; }

  // --- lifecycle, called by the runtime ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // --- physics contacts, reported after each physics step ---
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  // A type that does not override this is not called again (the physics world asks
  // hearsTriggerStay() before each step's call).
  virtual void OnTriggerStay2D(Collider2D& /*other*/) { hearsTriggerStay_ = false; }
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}

  // --- timed routines: they run with this component and stop with it ---
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Expires when the component is destroyed; tweens and callbacks hold it.
  std::weak_ptr<const void> lifeToken() const { return life_; }

  // A tag a facility gives its own types (`T::kKindTag`), so that a walk over every
  // object each frame tells what a component is without a cast; 0 for the rest.
  uint8_t kindTag() const { return kindTag_; }

  bool hasAwoken() const { return awoken_; }
  bool hasStarted() const { return started_; }
  uint64_t creationOrder() const { return order_; }
  // False once the plain OnTriggerStay2D above ran: this component ignores stays.
  bool hearsTriggerStay() const { return hearsTriggerStay_; }

 private:
  friend class SceneObject;
  friend class Runtime;
  SceneObject* gameObject_ = nullptr;
  std::shared_ptr<const void> life_;
  uint64_t order_ = 0;
  // Counts the OnEnable calls of the process: a component waiting for its Start can
  // start only after one.
  static inline uint64_t enablings_ = 0;
  uint8_t hooks_ = 0;  // FrameHooks(), as it answered when woken
  uint8_t kindTag_ = 0;
  template <typename T> friend class ComponentBase;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool hearsTriggerStay_ = true;
};

// The frame hooks `T` declares itself or inherits from a class between it and Component.
template <typename T> constexpr uint8_t DeclaredFrameHooks() {
  using Plain = void (Component::*)();
  uint8_t hooks = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) hooks |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), Plain>) hooks |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Plain>) hooks |= kHookLateUpdate;
  return hooks;
}

// The hooks of a component whose static type is `T`; a class derived from `T` may add
// its own, so it gets all three.
template <typename T> uint8_t FrameHooksOf(const T& self) {
  return typeid(self) == typeid(T) ? DeclaredFrameHooks<T>() : kAllFrameHooks;
}

// Gives a component type its copy and its name. `T::kTypeName` names the type.
template <typename T> class ComponentBase : public Component {
 public:
  ComponentBase() {
    if constexpr (requires { T::kKindTag; }) kindTag_ = T::kKindTag;
  }
  ComponentBase(const ComponentBase&) = default;
  std::string_view TypeName() const override { return T::kTypeName; }
  uint8_t FrameHooks() const override { return FrameHooksOf(static_cast<const T&>(*this)); }
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};

}  // namespace engine
