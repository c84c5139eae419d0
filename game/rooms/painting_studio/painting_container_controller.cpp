/*
 * Runs the easel from loading through each tear. Awake loads the saved record and dresses the
 * current picture from it; from then on OnTouched sends a finished tap either to PaintPart or to
 * Tear. Tear moves the record on to the next picture at once and starts the roll, whose timer
 * steps NextRollFrame until FinishTear drops a wrap and puts the rolled pieces back. PartsStatus
 * describes only the current picture, so currentObject, PaintingIndex and the statuses have to
 * change together.
 */
#include "game/rooms/painting_studio/painting_container_controller.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween_system.h"
#include "game/characters/character_hand_behaviour.h"
#include "game/frontend/sound_manager.h"
#include "game/saved/player_prefs_utils.h"
#include "game/models/painting_part.h"
#include "game/props/movable_object_behaviour.h"

namespace game {

PaintingContainerController* PaintingContainerController::Instance = nullptr;

namespace {

constexpr std::string_view kCanvasColliderName = "CanvasCollider";

void SetSprite(engine::SceneObject* o, const engine::Sprite& sprite) {
  if (auto* r = o->GetComponent<engine::SpriteRenderer>()) r->sprite = sprite;
}

}  // namespace

void PaintingContainerController::Awake() {
  Instance = this;
  audioSource = gameObject()->GetComponent<engine::AudioSource>();
  paintingData = PlayerPrefsUtils::PAINTING_OBJECTS();
  if (canvasCollider) canvasCollider->SetEnabled(false);
  // Read before the first tear shrinks this height to 0; FinishTear scales the sheet back to it.
  if (fakeCanvas) fakeCanvasDefaultY = fakeCanvas->gameObject()->localScale().y;
  if (paintingObjects.empty()) {
    engine::Log::Warning("easel \"", gameObject()->Path(), "\" has no pictures");
    return;
  }
  const int count = static_cast<int>(paintingObjects.size());
  // With three pictures only 0, 1 and 2 pass; a saved 3 would index past the end below.
  if (paintingData.PaintingIndex < 0 || paintingData.PaintingIndex >= count) {
    engine::Log::Warning("saved picture ", paintingData.PaintingIndex, " of the easel is not one of its ", count,
                         "; the first goes up uncoloured");
    paintingData = PaintingModel{};
  }
  // The scene shows the first picture; a saved later one replaces it rather than lying over it.
  for (int i = 0; i < count; ++i)
    if (paintingObjects[i]) paintingObjects[i]->SetActive(i == paintingData.PaintingIndex);
  currentObject = paintingObjects[paintingData.PaintingIndex];
  if (!currentObject) return;
  if (paintingData.PartsStatus.empty()) ResetStatuses();
  for (engine::SceneObject* part : Parts(currentObject)) {
    // Using find rather than [] keeps the lookup from adding keys; a part the record does not know
    // shows uncoloured.
    auto it = paintingData.PartsStatus.find(part->GetSiblingIndex());
    auto* look = part->GetComponent<PaintingPart>();
    SetSprite(part, it != paintingData.PartsStatus.end() && it->second ? look->paintedSprite : look->unpaintedSprite);
  }
  // A sheet that was finished but not torn before the scene closed can be torn now.
  if (CheckCompleted()) SetComplete(true);
  if (engine::SceneObject* mask = SheetMask(currentObject)) sheetMaskScale_ = mask->localScale();
}

void PaintingContainerController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void PaintingContainerController::OnTouched(const engine::Touch& touch, engine::SceneObject* touchedObject) {
  if (touch.phase != engine::TouchPhase::Ended || !touchedObject || !currentObject) return;
  if (touchedObject->name == kCanvasColliderName) {
    // The tear area stays on during a roll, so a tap then must not start a second tear over
    // previousObject_ and rollFrame_.
    if (CheckCompleted() && !isRolling) Tear();
  } else {
    PaintPart(touchedObject);
  }
}

void PaintingContainerController::PaintPart(engine::SceneObject* part) {
  auto* look = part->GetComponent<PaintingPart>();
  // Statuses are keyed by child index alone, so a part of another picture, say at child 2, would
  // mark the current picture's child 2 as coloured.
  if (!look || part->parent() != currentObject) {
    engine::Log::Warning("\"", part->Path(), "\" is no part of the picture on the easel");
    return;
  }
  bool& painted = paintingData.PartsStatus[part->GetSiblingIndex()];
  if (painted) return;
  painted = true;
  SetSprite(part, look->paintedSprite);
  if (CheckCompleted()) SetComplete(true);
  Save();
}

// A part missing from the record counts as uncoloured. Parts at children 0, 1 and 3 with statuses
// true, true, false give false. The empty check matters because the loop alone would call a
// picture without parts complete, and it could be torn at once.
bool PaintingContainerController::CheckCompleted() const {
  const std::vector<engine::SceneObject*> parts = Parts(currentObject);
  if (parts.empty()) return false;
  for (engine::SceneObject* part : parts) {
    auto it = paintingData.PartsStatus.find(part->GetSiblingIndex());
    if (it == paintingData.PartsStatus.end() || !it->second) return false;
  }
  return true;
}

// The record and currentObject move on first, then the old picture is set rolling above the new
// one. Saving at the end of this call, not of the roll, means a scene closed mid-roll opens on the
// next picture, uncoloured.
void PaintingContainerController::Tear() {
  previousObject_ = currentObject;
  const int count = static_cast<int>(paintingObjects.size());
  // Wraps round: of three pictures, 2 is followed by 0.
  paintingData.PaintingIndex = (paintingData.PaintingIndex + 1) % count;
  currentObject = paintingObjects[paintingData.PaintingIndex];
  ResetStatuses();
  isRolling = true;
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::parsomen, audioSource, false);
  if (fakeCanvas) fakeCanvas->gameObject()->SetActive(true);

  SetPartColliders(previousObject_, false);
  // Clipped to the sheet's mask, the parts vanish along with the paper as the mask shrinks below.
  for (engine::SceneObject* part : Parts(previousObject_))
    if (auto* r = part->GetComponent<engine::SpriteRenderer>())
      r->maskInteraction = engine::SpriteMaskInteraction::VisibleInsideMask;
  SetSortingOrder(previousObject_, kRollingSortingOrder);

  rollFrame_ = 0;
  if (rollObject) {
    if (!rollSprites.empty()) rollObject->sprite = rollSprites[0];
    rollObject->gameObject()->SetActive(true);
    engine::Tweens::LocalMoveY(rollObject->gameObject(), kRollTopY, kRollSeconds).SetOwner(this);
  }
  if (fakeCanvas) engine::Tweens::ScaleY(fakeCanvas->gameObject(), 0, kRollSeconds).SetOwner(this);
  if (engine::SceneObject* mask = SheetMask(previousObject_))
    engine::Tweens::ScaleY(mask, 0, kRollSeconds).SetOwner(this);
  // The call itself does nothing; each of its six loops steps the roll by one frame. Six times
  // about 0.177 s is 1.06 s, a little over the one-second tweens above, which by these durations
  // have ended before FinishTear resets what they moved.
  rollTimer_ = engine::Tweens::DelayedCall(kRollFrameSeconds, [] {}, this)
                   .SetUpdate(true)
                   .SetLoops(kRollFrames)
                   .OnStepComplete([this] { NextRollFrame(); });

  if (currentObject) {
    currentObject->SetActive(true);
    SetPartColliders(currentObject, true);
  }
  if (canvas) canvas->sprite = canvasDefaultSprite;
  Save();
}

void PaintingContainerController::NextRollFrame() {
  // With fewer than six sprites the last one stays: given four, frames 4 and 5 leave sprite 3 up.
  // The count still runs to six, so the tear finishes.
  if (rollObject && rollFrame_ < static_cast<int>(rollSprites.size())) rollObject->sprite = rollSprites[rollFrame_];
  if (++rollFrame_ >= kRollFrames) FinishTear();
}

void PaintingContainerController::FinishTear() {
  isRolling = false;
  if (rollObject) {
    engine::SceneObject* roll = rollObject->gameObject();
    roll->SetActive(false);
    roll->SetLocalPosition({roll->localPosition().x, kRollBottomY, 0});
  }
  rollFrame_ = 0;
  ReleasePaperWrap();
  if (fakeCanvas) {
    fakeCanvas->gameObject()->SetActive(false);
    fakeCanvas->gameObject()->SetLocalScale({1, fakeCanvasDefaultY, 1});
  }
  if (previousObject_) {
    for (engine::SceneObject* part : Parts(previousObject_))
      if (auto* r = part->GetComponent<engine::SpriteRenderer>()) r->maskInteraction = engine::SpriteMaskInteraction::None;
    SetSortingOrder(previousObject_, kRestingSortingOrder);
    if (engine::SceneObject* mask = SheetMask(previousObject_)) mask->SetLocalScale(sheetMaskScale_);
  }
  // PaintingIndex already names the new picture, so the one before it is the sheet just torn.
  ResetPreviousObject();
  SetComplete(false);
  previousObject_ = nullptr;
}

void PaintingContainerController::ReleasePaperWrap() {
  if (!paperWrapPool) {
    engine::Log::Warning("easel \"", gameObject()->Path(), "\" has no pool of paper wraps; no wrap drops");
    return;
  }
  engine::SceneObject* wrap = nullptr;
  if (paperWrapPool->childCount() == 0) {
    // Every wrap is out: the oldest one comes back round, out of whatever hand holds it.
    while (!activePaperWraps.empty() && !wrap) {
      wrap = activePaperWraps.front();
      activePaperWraps.erase(activePaperWraps.begin());
    }
    if (!wrap) {
      engine::Log::Warning("the pool of paper wraps is empty and no wrap is out; no wrap drops");
      return;
    }
    if (engine::SceneObject* parent = wrap->parent())
      if (auto* hand = parent->GetComponent<CharacterHandBehaviour>())
        hand->OnObjectRemoved(wrap->GetComponent<engine::Collider2D>());
    wrap->SetParent(nullptr, true);
    // Back to the end, so the list stays oldest first: A, B, C becomes B, C, A.
    activePaperWraps.push_back(wrap);
    wrap->SetPosition(paperWrapPool->position());
  } else {
    wrap = paperWrapPool->GetChild(0);
    activePaperWraps.push_back(wrap);
    wrap->SetActive(true);
    // Leaving the pool lowers its child count, which is how the next tear tells whether a spare is
    // left.
    wrap->SetParent(nullptr, true);
  }
  const engine::Vector3 p = wrap->position();
  // Shifts the wrap sideways by up to 100 / 30, about 3.33 units, either way, so wraps do not all
  // drop at one spot.
  wrap->SetPosition({p.x + static_cast<float>(engine::Random::Range(-100, 100)) / 30.0f, p.y, 0});
  if (auto* prop = wrap->GetComponent<MovableObjectBehaviour>()) {
    prop->OnReleased();
    prop->isSettledToHand = false;
    prop->WakeContacts();
  }
}

void PaintingContainerController::ResetPreviousObject() {
  const int count = static_cast<int>(paintingObjects.size());
  if (count == 0) return;
  const int index = paintingData.PaintingIndex == 0 ? count - 1 : paintingData.PaintingIndex - 1;
  engine::SceneObject* previous = paintingObjects[index];
  if (!previous || previous == currentObject) return;  // a series of one keeps its picture up
  for (engine::SceneObject* part : Parts(previous)) SetSprite(part, part->GetComponent<PaintingPart>()->unpaintedSprite);
  previous->SetActive(false);
}

void PaintingContainerController::SetComplete(bool complete) {
  if (canvasCollider) canvasCollider->SetEnabled(complete);
  if (dashedLine) dashedLine->SetActive(complete);
}

void PaintingContainerController::Save() const { PlayerPrefsUtils::SetPAINTING_OBJECTS(paintingData); }

void PaintingContainerController::ResetStatuses() {
  // Child indexes of the last picture would be read as parts of this one, so the old keys go. The
  // explicit false entries also keep the map from being empty, which Awake takes for a record
  // without statuses.
  paintingData.PartsStatus.clear();
  for (engine::SceneObject* part : Parts(currentObject)) paintingData.PartsStatus[part->GetSiblingIndex()] = false;
}

// Children of other kinds, such as the mask, are passed over, so the child indexes can have gaps.
// Each object returned carries a PaintingPart, which is why callers use that component without a
// check; a null picture gives an empty list.
std::vector<engine::SceneObject*> PaintingContainerController::Parts(const engine::SceneObject* picture) {
  std::vector<engine::SceneObject*> parts;
  if (!picture) return parts;
  for (int i = 0; i < picture->childCount(); ++i)
    if (engine::SceneObject* child = picture->GetChild(i); child->GetComponent<PaintingPart>()) parts.push_back(child);
  return parts;
}

void PaintingContainerController::SetPartColliders(const engine::SceneObject* picture, bool enabled) {
  for (engine::SceneObject* part : Parts(picture))
    if (auto* c = part->GetComponent<engine::Collider2D>()) c->SetEnabled(enabled);
}

void PaintingContainerController::SetSortingOrder(engine::SceneObject* picture, int order) {
  if (auto* group = picture->GetComponent<engine::SortingGroup>()) group->sortingOrder = order;
}

engine::SceneObject* PaintingContainerController::SheetMask(const engine::SceneObject* picture) {
  if (!picture) return nullptr;
  for (int i = 0; i < picture->childCount(); ++i)
    if (engine::SceneObject* child = picture->GetChild(i); child->GetComponent<engine::SpriteMask>()) return child;
  return nullptr;
}

}  // namespace game
