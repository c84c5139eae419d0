#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"

namespace engine {

namespace {
std::vector<AnimationSystem*>& Live() {
  static std::vector<AnimationSystem*> live;
  return live;
}
}  // namespace

AnimationSystem::AnimationSystem(Runtime& runtime) : runtime_(runtime) {
  Live().push_back(this);
  runtime_.AddSystem(this);
  for (Animator* a : runtime_.FindObjectsOfType<Animator>())
    if (a->isActiveAndEnabled()) Track(*a);
}

AnimationSystem::~AnimationSystem() {
  for (Animator* a : animators_)
    if (a) a->system_ = nullptr;
  runtime_.RemoveSystem(this);
  std::erase(Live(), this);
}

AnimationSystem* AnimationSystem::Current() { return Live().empty() ? nullptr : Live().back(); }

void AnimationSystem::LateTick(const FrameClock& clock) { Step(clock.deltaTime, clock.unscaledDeltaTime); }

void AnimationSystem::Step(float scaled, float unscaled) {
  if (holes_) Compact();
  stepping_ = true;
  // Index loop to the size at the start: events may switch animators on (appended) or off (nulled).
  size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i]) a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
  stepping_ = false;
  if (holes_) Compact();
}

void AnimationSystem::Track(Animator& a) {
  if (a.system_ == this) return;
  if (a.system_) a.system_->Forget(a);
  a.system_ = this;
  a.slot_ = static_cast<uint32_t>(animators_.size());
  animators_.push_back(&a);
}

void AnimationSystem::Forget(Animator& a) {
  if (a.system_ != this) return;
  animators_[a.slot_] = nullptr;
  ++holes_;
  a.system_ = nullptr;
  if (!stepping_) Compact();
}

void AnimationSystem::Compact() {
  std::erase(animators_, nullptr);
  for (size_t i = 0; i < animators_.size(); ++i) animators_[i]->slot_ = static_cast<uint32_t>(i);
  holes_ = 0;
}

}  // namespace engine
