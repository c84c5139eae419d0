#pragma once
// The painting easel, one per scene: each tap on an uncoloured part of the picture
// colours it; once every part is coloured the dashed tear line shows, and a tap on the
// canvas tears the sheet off. The sheet rolls up (six frames, about 1.06 s), a paper
// wrap drops out as a new prop, and the next picture of the series goes up uncoloured.
// The picture on the easel and its coloured parts are saved under "PAINTING_OBJECTS".
//
// A picture's parts are its children that carry a PaintingPart, keyed by child index.
// A picture may also hold a SpriteMask child ("SheetMask") in the shape of the sheet:
// masks work within one sorting group, so each picture carries its own, and while the
// picture rolls up that mask shrinks with the fake sheet.

#include <vector>

#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"
#include "game/models/painting_model.h"
#include "game/touch/on_touch_listener.h"

namespace engine {
class AudioSource;
class Collider2D;
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class PaintingContainerController : public OnTouchListenerBase<PaintingContainerController> {
 public:
  static constexpr const char* kTypeName = "PaintingContainerController";
  static constexpr float kRollFrameSeconds = 0.17666666f;
  static constexpr int kRollFrames = 6;
  static constexpr float kRollSeconds = 1.0f;
  static constexpr float kRollTopY = 4.41f;
  static constexpr float kRollBottomY = -4.02f;
  static constexpr int kRollingSortingOrder = 5;
  static constexpr int kRestingSortingOrder = 2;

  // The scene's easel: set at creation, cleared when it goes.
  static PaintingContainerController* Instance;

  PaintingModel paintingData;                    // the live record
  engine::SceneObject* currentObject = nullptr;  // the picture on the easel
  engine::SpriteRenderer* canvas = nullptr;      // behind the picture
  engine::Sprite canvasDefaultSprite;            // the canvas after each tear
  engine::Collider2D* canvasCollider = nullptr;  // the tear area ("CanvasCollider"), on while complete
  engine::SceneObject* dashedLine = nullptr;     // the tear line, shown while complete
  engine::SpriteRenderer* fakeCanvas = nullptr;  // the sheet that shrinks away during a tear
  float fakeCanvasDefaultY = 1;
  std::vector<engine::Sprite> rollSprites;       // the rolling sheet's frames, six at least
  engine::SpriteRenderer* rollObject = nullptr;  // shows the rolling sheet
  bool isRolling = false;
  std::vector<engine::SceneObject*> paintingObjects;   // the series, in order
  std::vector<engine::SceneObject*> activePaperWraps;  // out of the pool, oldest first
  engine::SceneObject* paperWrapPool = nullptr;        // "Pool", the spare wraps
  engine::AudioSource* audioSource = nullptr;

  // Loads the record and puts its picture up, coloured as saved.
  void Awake() override;
  void OnDestroy() override;

  // Acts when the touch ends: colours a part, or tears a complete sheet.
  void OnTouched(const engine::Touch& touch, engine::SceneObject* touchedObject) override;
  // The current picture has a part and every part is coloured.
  bool CheckCompleted() const;
  // Uncolours and hides the picture before the current one in the series.
  void ResetPreviousObject();

 private:
  void PaintPart(engine::SceneObject* part);
  void Tear();
  void NextRollFrame();
  void FinishTear();
  void ReleasePaperWrap();
  void SetComplete(bool complete);
  void Save() const;
  void ResetStatuses();
  // The parts of a picture: its children with a PaintingPart, by child index.
  static std::vector<engine::SceneObject*> Parts(const engine::SceneObject* picture);
  static void SetPartColliders(const engine::SceneObject* picture, bool enabled);
  static void SetSortingOrder(engine::SceneObject* picture, int order);
  static engine::SceneObject* SheetMask(const engine::SceneObject* picture);

  engine::SceneObject* previousObject_ = nullptr;  // the picture rolling up
  engine::Vector3 sheetMaskScale_{1, 1, 1};
  int rollFrame_ = 0;
  engine::Tween rollTimer_;
};

}  // namespace game
