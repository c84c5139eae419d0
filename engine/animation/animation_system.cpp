/*
 * Keeps the list of enabled animators and advances them in LateTick, optionally judging which lie
 * out of view. Animators join through Track and leave through Forget, and each remembers its slot
 * in the list. During a step a leaver's slot is only nulled, and Compact closes the holes outside
 * the loop. The view is taken once per step and stamped, so an animator can often reuse its last
 * verdict.
 */
#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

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
  // An animator already held by an older system is moved here, since Track makes that system
  // forget it first.
  for (Animator* a : runtime_.FindObjectsOfType<Animator>())
    if (a->isActiveAndEnabled()) Track(*a);
}

AnimationSystem::~AnimationSystem() {
  // Without this an animator outliving the system would call Forget through a dangling pointer
  // from OnDisable or its destructor.
  for (Animator* a : animators_)
    if (a) a->system_ = nullptr;
  runtime_.RemoveSystem(this);
  std::erase(Live(), this);
}

AnimationSystem* AnimationSystem::Current() { return Live().empty() ? nullptr : Live().back(); }

void AnimationSystem::LateTick(const FrameClock& clock) { Step(clock.deltaTime, clock.unscaledDeltaTime); }

void AnimationSystem::Step(float scaled, float unscaled) {
  if (holes_) Compact();
  viewKnown_ = TakeView();
  stepping_ = true;
  // Index loop to the size at the start: events may switch animators on (appended) or off (nulled).
  size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i]) a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
  stepping_ = false;
  if (holes_) Compact();
}

bool AnimationSystem::TakeView() {
  const Camera* camera = cull_ ? Camera::main() : nullptr;
  if (!camera) return false;
  Rect r = camera->viewRect();
  // A view 16 wide starting at x = 0 becomes one 32 wide starting at x = -8.
  r = {r.x - r.width * 0.5f, r.y - r.height * 0.5f, r.width * 2, r.height * 2};
  if (!viewKnown_ || r.x != view_.x || r.y != view_.y || r.width != view_.width || r.height != view_.height) ++viewStamp_;
  view_ = r;
  return true;
}

// Judged again only when the view or the object has moved since.
bool AnimationSystem::OutOfView(Animator& a) {
  if (!viewKnown_) return a.culled_ = false;
  const SceneObject* o = a.gameObject();
  if (a.viewStamp_ != viewStamp_ || a.transformVersion_ != o->transformVersion()) {
    const Vector3 at = o->position();
    a.outOfView_ = !view_.Contains({at.x, at.y});
    a.viewStamp_ = viewStamp_;
    a.transformVersion_ = o->transformVersion();
  }
  return a.culled_ = a.outOfView_;
}

void AnimationSystem::PoseInView() {
  // Refused during a step, whose loop depends on stepping_ staying set until it ends.
  if (stepping_ || !(viewKnown_ = TakeView())) return;
  // As in a step: a key's switch may send animators away meanwhile.
  stepping_ = true;
  const size_t n = animators_.size();
  // ApplyPose writes the pose at the animator's present time; no time passes here.
  for (size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i]; a && a->culled_ && !OutOfView(*a)) a->ApplyPose(true);
  stepping_ = false;
  if (holes_) Compact();
}

size_t AnimationSystem::culledCount() const {
  size_t n = 0;
  for (const Animator* a : animators_) n += a && a->culled_;
  return n;
}

void AnimationSystem::Track(Animator& a) {
  if (a.system_ == this) return;
  if (a.system_) a.system_->Forget(a);
  a.system_ = this;
  a.culled_ = false;
  // Stamps of the system start at 1, so 0 forces a fresh judgement.
  a.viewStamp_ = 0;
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
  // Forget finds an animator by its slot, so slots must follow the shift: in [A, null, C], C goes
  // from 2 to 1. The stepping order is kept.
  for (size_t i = 0; i < animators_.size(); ++i) animators_[i]->slot_ = static_cast<uint32_t>(i);
  holes_ = 0;
}

}  // namespace engine
