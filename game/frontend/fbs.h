#pragma once
// Start-up of the push-messaging client: the dependency check, the token and the
// message events. Also fixes the app's frame rate. Takes no part in play.

#include "engine/core/component.h"

namespace game {

class FBS : public engine::ComponentBase<FBS> {
 public:
  static constexpr const char* kTypeName = "FBS";
  static constexpr int kTargetFrameRate = 60;

  void Awake() override;
  // Launches the check (its report starts the client, or logs the status), and listens:
  // a token is neither kept nor shown; a message is logged with its sender.
  void Start() override;
  void OnDestroy() override;

 private:
  int tokenListener_ = 0;
  int messageListener_ = 0;
};

}  // namespace game
