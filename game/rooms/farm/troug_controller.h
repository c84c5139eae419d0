#pragma once
// The goat's trough: a finger that comes down on it pulls out a tuft of weed (the
// first child of the trough's first child), which follows that finger; when the
// finger lifts (or is cancelled) the tuft is let go as a limited-position prop (it goes
// back into the trough, unless the goat eats it). Other fingers on the trough meanwhile
// do nothing.

#include "engine/input/touch.h"
#include "game/touch/on_touch_listener.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

class TrougController : public OnTouchListenerBase<TrougController> {
 public:
  static constexpr const char* kTypeName = "TrougController";
  // How far in front of the camera a finger's screen point is taken.
  static constexpr float kFingerDepth = 10;

  engine::SceneObject* movableChildObject = nullptr;  // the tuft
  engine::Touch firstTouch;                           // the touch that pulled the tuft out
  bool isOpenWeed = false;                            // a tuft is out
  engine::AudioSource* audioSource = nullptr;

  void Start() override;
  void OnTouched(const engine::Touch& touch, engine::SceneObject* touchedObject) override;
};

}  // namespace game
