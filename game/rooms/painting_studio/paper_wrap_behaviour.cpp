#include "game/rooms/painting_studio/paper_wrap_behaviour.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/tween/tween_system.h"
#include "game/props/movable_object_behaviour.h"
#include "game/props/sonar_object_behaviour_on_objects.h"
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
  engine::Tweens::Scale(gameObject(), engine::Vector3::zero(), kShrinkSeconds).SetOwner(this).OnComplete([this] {
    engine::SceneObject* self = gameObject();
    auto* easel = PaintingContainerController::Instance;
    if (easel && easel->paperWrapPool) self->SetParent(easel->paperWrapPool, true);
    self->SetLocalPosition(kPoolPlace);
    // Its size comes back before the record is written: saved shrunk, it would drop
    // from the pool invisible after a restart.
    self->SetLocalScale({1, 1, 1});
    if (auto* prop = self->GetComponent<MovableObjectBehaviour>()) {
      prop->UpdateObjectAttributesAfterChangesOnParentAndPosition();
      if (prop->sonarObjectBehaviour) prop->sonarObjectBehaviour->collidedObject = nullptr;
    }
  });
}

}  // namespace game
