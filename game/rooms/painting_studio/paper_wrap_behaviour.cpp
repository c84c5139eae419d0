#include "game/rooms/painting_studio/paper_wrap_behaviour.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/tween/tween_system.h"
#include "game/props/movable_object_behaviour.h"
#include "game/rooms/painting_studio/painting_container_controller.h"

namespace game {

namespace {
constexpr std::string_view kPoolName = "Pool";
}

void PaperWrapBehaviour::Start() {
  engine::Tweens::DelayedCall(
      kCountSeconds,
      [this] {
        engine::SceneObject* parent = gameObject()->parent();
        auto* easel = PaintingContainerController::Instance;
        if (!easel || (parent && parent->name == kPoolName)) return;
        // A wrap that waited in the pool starts only when a tear lets it out, and that
        // tear has counted it already.
        auto& out = easel->activePaperWraps;
        if (std::find(out.begin(), out.end(), gameObject()) == out.end()) out.push_back(gameObject());
      },
      this)
      .SetUpdate(true);
}

void PaperWrapBehaviour::OnReset() {
  // The carried size still easing in would fight the shrink.
  if (auto* prop = gameObject()->GetComponent<MovableObjectBehaviour>()) prop->objectGrownScaleTween.Kill();
  engine::Tweens::Scale(gameObject(), engine::Vector3::zero(), kShrinkSeconds).SetOwner(this).OnComplete([this] {
    engine::SceneObject* self = gameObject();
    auto* easel = PaintingContainerController::Instance;
    engine::SceneObject* pool = easel ? easel->paperWrapPool : nullptr;
    // A spare again: it rests in the pool, full size, a plain prop that the next tears
    // let out, where any finger can take it. Left in the list of wraps out, a tear would
    // list it twice, and a restart, which finds it in the pool, not at all.
    if (easel) std::erase(easel->activePaperWraps, self);
    if (auto* prop = self->GetComponent<MovableObjectBehaviour>()) {
      prop->PutAway(pool, kPoolPlace);
    } else {
      if (pool) self->SetParent(pool, true);
      self->SetLocalPosition(kPoolPlace);
      self->SetLocalScale({1, 1, 1});
    }
  });
}

}  // namespace game
