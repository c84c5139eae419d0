#pragma once
// The knife, a prop with a trigger collider: held in a finger and touched to a fruit
// that was moved off its place, it cuts it: the fruit goes and its slices show.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

class KnifeBehaviour : public engine::ComponentBase<KnifeBehaviour> {
 public:
  static constexpr const char* kTypeName = "KnifeBehaviour";

  std::vector<engine::SceneObject*> fruits;     // the whole fruits (props)
  engine::SceneObject* piecesParent = nullptr;  // every slice; a slice's name contains its fruit's
  engine::AudioSource* audioSource = nullptr;   // the knife's own, found at start
  engine::AudioClipPtr cutSound;

  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

  // Cuts every fruit that is off its place, held knife or not.
  void CheckPlateHasFruitAndSlice();
  // Shows every slice whose name contains the fruit's name.
  void FindFruitSlicesAndOpen(engine::SceneObject* fruitTransform);

 private:
  void Cut(engine::SceneObject* fruit);
  bool IsKnifeHeld() const;
};

}  // namespace game
