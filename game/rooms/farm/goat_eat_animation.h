#pragma once
// On the goat's animated body: the two operations its clips' events call.

#include <string_view>

#include "engine/animation/animation_event_receiver.h"
#include "engine/core/component.h"

namespace engine {
class AudioSource;
}

namespace game {

class GoatBehaviour;

class GoatEatAnimation : public engine::ComponentBase<GoatEatAnimation>, public engine::AnimationEventReceiver {
 public:
  static constexpr const char* kTypeName = "GoatEatAnimation";

  GoatBehaviour* goatBehaviour = nullptr;
  engine::AudioSource* audioSource = nullptr;

  // The end of eating: the goat walks on.
  void TriggerToWalk();
  // A jump: the body hops and the goat bleats.
  void TriggerGoatMoveY();

  bool OnAnimationEvent(std::string_view name) override;
};

}  // namespace game
