#pragma once
// The garbage bin with its lid. A held prop over the bin opens the lid; a prop let
// go over the open bin shrinks into it behind the front wall and is gone for good
// (saved deleted). Driven by the props' placement sensors; persistent props never
// touch it. One per game scene, reached through Instance.

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "engine/time/routine.h"

namespace engine {
class AudioSource;
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

// The props whose sensors are inside one of the bin's triggers. Two fingers can hold
// two props over the bin, so the lid asks how many are there, not what the last one did.
class PropsOverTrigger {
 public:
  void Add(engine::SceneObject* prop);
  void Remove(const engine::SceneObject* prop);
  bool Contains(const engine::SceneObject* prop) const;
  // Living props inside, other than `except`.
  size_t Count(const engine::SceneObject* except = nullptr) const;

 private:
  struct Entry {
    const engine::SceneObject* prop;
    std::weak_ptr<const void> life;
  };
  std::vector<Entry> entries_;
};

class GarbageBehaviour : public engine::ComponentBase<GarbageBehaviour> {
 public:
  static constexpr const char* kTypeName = "GarbageBehaviour";
  static inline GarbageBehaviour* Instance = nullptr;

  // --- scene fields ---
  engine::SceneObject* garbageCover = nullptr;          // the lid; its sprite renderer shows the frames
  engine::SpriteRenderer* garbageFrontLayer = nullptr;  // the front wall
  std::vector<engine::Sprite> garbageCoverSpriteArray;  // lid frames: 0 closed, last fully open
  engine::AudioClipPtr coverOpenSound;
  engine::AudioClipPtr coverCloseSound;

  // --- state ---
  bool isGarbageCoverOpened = false;  // the lid is fully open
  PropsOverTrigger transformsInteractingWithGarbage;       // held props whose sensors are in the main trigger
  PropsOverTrigger transformsInteractingWithGarbageFront;  // ... in the front trigger

  // Some prop other than `except` is over the bin, in either trigger.
  bool IsAnyPropOver(const engine::SceneObject* except = nullptr) const;

  // Registers as Instance and puts the open sound on the bin's audio source.
  void Awake() override;
  void OnDestroy() override;

  // After 0.25 s, if a prop is still over the bin and the lid is shut: the open
  // sound and the lid frames one per 0.025 s, then open.
  engine::Routine OpenGarbageCover();
  // If the lid is open (and, unless forced, no prop is over the bin): the close
  // sound, the frames back down one per 0.025 s, and 0.5 s later shut with the
  // front wall behind props again.
  engine::Routine CloseGarbageCover(bool isForced);
  // A prop's sensor left the main trigger. With the lid open a released (falling)
  // prop is swallowed: it shrinks behind the front wall and is thrown away; the
  // lid is forced shut either way, unless another prop is still over the bin (it
  // stays open for that one). With the lid shut nothing happens.
  void DestructObjectAndCloseGarbageCover(engine::SceneObject* destructedTransform);

 private:
  void ShowFrame(size_t index);
  // Once every swallowed prop is hidden the wall goes back behind the props, so one
  // still held over the open bin is drawn in front of it.
  engine::Routine FrontWallBackAfterSwallow();

  engine::AudioSource* audioSource_ = nullptr;
  int swallowing_ = 0;  // props shrinking behind the front wall
};

}  // namespace game
