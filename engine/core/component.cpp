/*
 * Keeps a component's life token, turns changes of its enabled flag into OnEnable and OnDisable
 * calls, and hands its timed routines to the current runtime with the component as owner.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
// The number carries nothing: holders only watch whether the allocation is still owned.
std::shared_ptr<const void> NewLife() { return std::make_shared<int>(0); }
}  // namespace

Component::Component() : life_(NewLife()) {}
// Sharing the source's token would keep it unexpired after the source is destroyed, for as long as
// the copy lived.
Component::Component(const Component& other) : life_(NewLife()), kindTag_(other.kindTag_), enabled_(other.enabled_) {}
Component::~Component() = default;

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The new flag is already stored, so switching a sleeping component or one on an inactive object
  // just records it.
  if (!awoken_ || destroyed_ || !gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (on) {
    ++enablings_;
    OnEnable();
  } else {
    OnDisable();
  }
}

RoutineId Component::StartCoroutine(Routine routine) {
  if (destroyed_ || !gameObject_ || !gameObject_->activeInHierarchy()) {
    // A routine on a switched-off or dying object would never run.
    Log::Warning("timed routine not started: ", TypeName(), " on ",
                 gameObject_ ? gameObject_->Path() : std::string("nothing"), " is not active");
    return 0;
  }
  return Runtime::Current().routines().Start(std::move(routine), this, life_);
}

void Component::StopCoroutine(RoutineId id) {
  if (Runtime::HasCurrent()) Runtime::Current().routines().Stop(id);
}

void Component::StopAllCoroutines() {
  if (Runtime::HasCurrent()) Runtime::Current().routines().StopAll(this);
}

}  // namespace engine
