/*
 * Sets the frame rate on waking, then has Start request the push client's dependency check and
 * register two listeners. The listeners are added without waiting for the check's result, and
 * OnDestroy gives their ids back.
 */
#include "game/frontend/fbs.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/local_push_backend.h"
#include "engine/platform/push_messaging.h"
#include "engine/time/time.h"

namespace game {

void FBS::Awake() { engine::Time::SetTargetFrameRate(kTargetFrameRate); }

void FBS::Start() {
  if (gameObject()->isDestroyed()) return;  // a second copy, going at the end of this frame
  // Without a client Start ends here and both listener ids stay 0.
  engine::PushMessaging* push = engine::PushMessaging::Current();
  if (!push) {
    engine::Log::Warning("push messages: no push-messaging client in this app");
    return;
  }
  push->CheckAndFixDependenciesAsync(lifeToken(), [](int status) {
    if (status == engine::kPushDependenciesAvailable) {
      // The client is looked up again because this callback may run after Start has returned, when
      // the earlier pointer need not hold.
      if (engine::PushMessaging* p = engine::PushMessaging::Current()) p->DefaultInstance();
    } else {
      engine::Log::Error("push messages: the client's dependencies are not available (status ", status, ")");
    }
  });
  tokenListener_ = push->AddTokenListener(lifeToken(), [](const std::string&) {});
  messageListener_ = push->AddMessageListener(lifeToken(), [](const engine::PushMessage& m) {
    engine::Log::Info("push message received from ", engine::LogSafe(m.from));
  });
}

void FBS::OnDestroy() {
  if (engine::PushMessaging* push = engine::PushMessaging::Current()) {
    push->RemoveListener(tokenListener_);
    push->RemoveListener(messageListener_);
  }
}

}  // namespace game
