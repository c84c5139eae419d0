#pragma once
// The multi-touch drag loop: every frame, independently for each finger, picks up a
// character or prop when the finger comes down on it, carries it with the finger, and
// at lift-off decides where it goes; taps on tappable objects go to their listeners.
// While a finger drags a freely movable object into an edge band of the screen the
// camera scrolls; when the last finger lifts the camera x is saved.
//
// Per frame (Update), when there are touches, each touch in order runs the pick-up,
// then the release, then the drag step; each checks the phase itself, so at most one
// acts. The two finger queries look at the point under the finger: every layer but 2
// and 8 first (mask -261), then layer 8 alone (mask 256); each takes the collider drawn
// on top.
//
// A finger keeps its entry for 0.1 s after it lifts, so the camera does not turn that
// lift-off into a swipe. In that time the released entry no longer drives its object,
// and a new touch that reuses the finger id is a new touch all the same: it replaces
// the released entry (whose clean-up then leaves the new one alone), picks up, and
// swipes from where it began.
//
// Nothing is lifted before its finger drags: a tap leaves what it took where it was.
// A second finger may take a carried child too; the child is let go only when the last
// finger that carries it lifts (or is cancelled).
// Any finger that carries a freely movable object into an edge band scrolls the camera,
// whatever the other fingers do. A touch that meets no collider takes the nearest thing
// a finger can take within kReachMillimetres of it on the physical screen, so small
// things stay easy to pick on a small screen; over empty space it still swipes.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/touch.h"
#include "engine/time/routine.h"

namespace engine {
class Collider2D;
class SceneObject;
}  // namespace engine

namespace game {

class CameraMovementController;
class MovableObjectBehaviour;

// What one finger holds.
struct DraggingObjectModel {
  engine::SceneObject* gameObject = nullptr;  // a character, prop, stamp, hoop, book or tappable object
  // The held object's world position minus the finger's world point at pick-up (for the
  // hoop and the book: the offset of the character that was touched).
  engine::Vector3 offset;
  // Set at release: the entry only waits out its 0.1 s.
  bool released = false;
  // The finger has moved since the pick-up: the object is lifted from then on.
  bool dragged = false;
  // The held object's world position at pick-up. A still finger carries it off this spot
  // when the camera moves under it (a scroll, the bus view): then it was not a tap.
  engine::Vector3 takenAt;
  // What a taken prop rested on (a floor, fixture, hand or prop), where a tap puts it
  // back: let go on the spot it could land elsewhere (floors overlap; a shelf takes
  // props only from above).
  engine::SceneObject* restingParent = nullptr;
  std::weak_ptr<const void> restingParentLife;
  // Where that rested at pick-up: a prop it rested on may be carried off by another
  // finger meanwhile, and the tapped prop is then let go where it is.
  engine::Vector3 restingParentAt;
  // Tells this entry from a later one of the same finger.
  std::uint64_t serial = 0;
  // Expires when the held object is gone; such an entry is dropped.
  std::weak_ptr<const void> life;
};

class DragAndDropWithMultipleTouch : public engine::ComponentBase<DragAndDropWithMultipleTouch> {
 public:
  static constexpr const char* kTypeName = "DragAndDropWithMultipleTouch";
  // Query masks: every layer but "Ignore Raycast" (2) and 8; layer 8 alone.
  static constexpr int kObjectLayerMask = -261;
  static constexpr int kTouchableLayerMask = 256;
  static constexpr float kQueryReach = 100;
  static constexpr double kCleanUpSeconds = 0.1;
  // How far from a touch that meets no collider the nearest takeable thing may be, on
  // the physical screen: half of a small child's fingertip.
  static constexpr float kReachMillimetres = 4.5f;

  // The scene's loop: set at creation, cleared when it goes.
  static DragAndDropWithMultipleTouch* Instance;

  // Objects picked up this frame (cleared at the start of every frame with touches);
  // the clean-up removes a released object.
  std::vector<engine::SceneObject*> touchedObjectList;
  // One entry per finger that holds something, by finger id.
  std::map<int, DraggingObjectModel> touchedObjectsDictionary;
  // Screen x beyond which a dragged object scrolls the camera right, and below which left:
  // the outer eleventh of the screen width on each side.
  float startingXPositionToSwipeCameraToRight = 0;
  float startingXPositionToSwipeCameraToLeft = 0;
  // Last screen position of a finger dragging an edge-scrolling object.
  engine::Vector2 swipeWithObjectTouchCurrentPosition;
  // Set on every frame with touches; cleared, with the camera save, on the first without.
  bool isSwipeObserverActive = false;
  // The lift added to a dragged object, (0, k, 0); zero until the first drag step.
  engine::Vector3 dragDropOffset;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // The frame step (Update calls it).
  void HandleTouches();
  // Sets the camera controller's edge flags from the finger's screen x.
  void MoveCameraHorizontallyWithMovingObject(const engine::Touch& mTouch);
  // Waits 0.1 s, then removes the finger's entry made with `entrySerial` (a later
  // touch's entry stays) and the released object from the list.
  engine::Routine UpdateTouchedObjectLists(engine::Touch touch, engine::SceneObject* releasedObject,
                                           std::uint64_t entrySerial);
  // The camera leaves this touch alone: its finger holds something, or let go of it
  // less than 0.1 s ago. A touch that begins is new and never counts as held.
  bool HoldsTouch(const engine::Touch& touch) const;

  // The lift in world units for a screen `widthPixels` wide at `dpi` dots per inch:
  // 3 below 5.3 inches, 2 below 7.0, else 1 (also when the dpi is 0 or unknown).
  static float LiftForScreen(float widthPixels, float dpi);

 private:
  void ComputeEdgeBands();
  void PickUp(const engine::Touch& touch, engine::Vector3 fingerPoint, engine::Collider2D* hit1,
              engine::Collider2D* hit2);
  // One pick-up case for a tappable object (case 2, or case 3 without the board update).
  void PickUpTouchable(const engine::Touch& touch, engine::Vector3 fingerPoint, engine::SceneObject* touched,
                       bool updateBoardAlpha);
  DraggingObjectModel& Hold(int fingerId, engine::SceneObject* object, engine::Vector3 offset);
  void Release(const engine::Touch& touch);
  void ReleaseCharacter(engine::SceneObject* object);
  void ReleaseProp(engine::SceneObject* object, const DraggingObjectModel& entry);
  // A tapped prop goes back to what it rested on; false when there is nothing to go back to.
  bool PutBack(engine::SceneObject* object, MovableObjectBehaviour& prop, const DraggingObjectModel& entry);
  void Drag(const engine::Touch& touch, engine::Vector3 fingerPoint);
  void ClearEdgeFlags();
  // The camera's edge flags: set while any finger asks for them.
  void ApplyEdgeFlags();
  // The nearest collider a finger could take within reach of the finger's world point, or null.
  engine::Collider2D* NearestTakeable(engine::Vector3 fingerPoint) const;
  // Brings a prop or character let go past an end of the row back over the end room's floor.
  void KeepWithinRow(engine::SceneObject* object) const;
  // The entry of that finger that still drives its object, or null (dropped when its object is gone).
  DraggingObjectModel* LiveEntry(int fingerId);
  // A finger other than `fingerId` still carries `object` (a child taken by two fingers).
  bool CarriedByAnotherFinger(int fingerId, const engine::SceneObject* object) const;

  int screenWidthSeen_ = -1;
  std::uint64_t nextSerial_ = 0;
  // What each finger dragging an edge-scrolling object asks of the camera.
  struct EdgeRequest {
    bool right = false;
    bool left = false;
  };
  std::map<int, EdgeRequest> edgeRequests_;
};

}  // namespace game
