#include "game/touch/drag_and_drop_with_multiple_touch.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/character_hand_behaviour.h"
#include "game/characters/hulahop_behaviour.h"
#include "game/helpers/constants.h"
#include "game/helpers/extensions.h"
#include "game/helpers/input_helper.h"
#include "game/saved/player_prefs_utils.h"
#include "game/models/touchable_object.h"
#include "game/props/movable_object_behaviour.h"
#include "game/props/sonar_object_behaviour_on_objects.h"
#include "game/rooms/art_room/placement_boards_container_behaviour.h"
#include "game/rooms/art_room/stamp_board_behaviour.h"
#include "game/rooms/art_room/stamps_container_controller.h"
#include "game/rooms/painting_studio/paper_wrap_behaviour.h"
#include "game/touch/camera_movement_controller.h"
#include "game/touch/on_touch_listener.h"
#include "game/world/unmovable_object_behaviour.h"

namespace game {

using engine::SceneObject;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector3;

DragAndDropWithMultipleTouch* DragAndDropWithMultipleTouch::Instance = nullptr;

namespace {

CameraMovementController* CameraController() {
  engine::Camera* cam = engine::Camera::main();
  return cam ? cam->gameObject()->GetComponent<CameraMovementController>() : nullptr;
}

// The tap goes to the object's listener; a tappable object without one is a scene fault.
void Deliver(const Touch& touch, SceneObject* object) {
  TouchableObject* to = object->GetComponent<TouchableObject>();
  if (!to || !to->listener) {
    engine::Log::Warning("tappable object ", object->Path(), " has no TouchableObject listener; the tap goes nowhere");
    return;
  }
  to->listener->OnTouched(touch, object);
}

// Held by a finger that never moved, yet no longer where it was taken: the camera moved
// under the finger and carried it along, so it is let go where it is, not put back on a
// floor or fixture it has left (the bus view would leave it on the road).
bool CarriedOffItsSpot(const SceneObject& object, const DraggingObjectModel& entry) {
  constexpr float kSameSpot = 0.01f;
  auto moved = [](Vector3 d) { return d.x * d.x + d.y * d.y > kSameSpot * kSameSpot; };
  if (moved(object.position() - entry.takenAt)) return true;
  // What it rested on went elsewhere (a plate carried away by another finger): put back,
  // it would hang where it is, far from its plate, and go wherever the plate went.
  return !entry.restingParentLife.expired() && entry.restingParent &&
         moved(entry.restingParent->position() - entry.restingParentAt);
}

}  // namespace

float DragAndDropWithMultipleTouch::LiftForScreen(float widthPixels, float dpi) {
  // No usable density (some devices report 0): the physical width is unknown, so the
  // smallest lift, as for a wide screen.
  if (!(dpi > 0) || !std::isfinite(dpi) || !std::isfinite(widthPixels)) return 1;
  float inches = widthPixels / dpi;
  if (inches < 5.3f) return 3;
  if (inches < 7.0f) return 2;
  return 1;
}

void DragAndDropWithMultipleTouch::Awake() {
  if (Instance && Instance != this)
    engine::Log::Warning("a second DragAndDropWithMultipleTouch on ", gameObject()->Path(), " takes over from ",
                         Instance->gameObject() ? Instance->gameObject()->Path() : "?");
  Instance = this;
  // A copy starts with nothing in hand.
  touchedObjectList.clear();
  touchedObjectsDictionary.clear();
  ComputeEdgeBands();
}

void DragAndDropWithMultipleTouch::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void DragAndDropWithMultipleTouch::ComputeEdgeBands() {
  // Once, and again only if the window is resized (a phone's screen never is).
  int w = engine::Screen::width();
  screenWidthSeen_ = w;
  float width = static_cast<float>(w);
  startingXPositionToSwipeCameraToRight = width - width / 11;
  startingXPositionToSwipeCameraToLeft = width / 11;
}

void DragAndDropWithMultipleTouch::Update() { HandleTouches(); }

void DragAndDropWithMultipleTouch::HandleTouches() {
  if (engine::Screen::width() != screenWidthSeen_) ComputeEdgeBands();
  const std::vector<Touch>& touches = InputHelper::GetTouches();
  if (!touches.empty()) {
    isSwipeObserverActive = true;
    touchedObjectList.clear();
    const engine::Camera* cam = engine::Camera::main();
    for (const Touch& touch : touches) {
      Vector3 fingerPoint = cam ? cam->ScreenToWorldPoint({touch.position.x, touch.position.y, 0}) : Vector3{};
      if (touch.phase == TouchPhase::Began) {
        // The finger let go less than 0.1 s ago and is down again: a new touch, which
        // the old entry's wait must not swallow.
        auto old = touchedObjectsDictionary.find(touch.fingerId);
        if (old != touchedObjectsDictionary.end() && old->second.released) touchedObjectsDictionary.erase(old);
      }
      if (cam && touch.phase == TouchPhase::Began && !touchedObjectsDictionary.contains(touch.fingerId)) {
        // The queries only matter to a pick-up, so only a touch that can pick up asks them.
        engine::Ray ray = cam->ScreenPointToRay(touch.position);
        engine::Collider2D* hit1 =
            engine::Physics2D::Raycast(ray.origin.xy(), ray.direction.xy(), kQueryReach, kObjectLayerMask).collider;
        engine::Collider2D* hit2 =
            engine::Physics2D::Raycast(ray.origin.xy(), ray.direction.xy(), kQueryReach, kTouchableLayerMask).collider;
        if (!hit1 && !hit2) {
          if (engine::Collider2D* near = NearestTakeable(fingerPoint)) {
            if (engine::LayerInMask(near->gameObject()->layer, kObjectLayerMask))
              hit1 = near;
            else
              hit2 = near;
          }
        }
        PickUp(touch, fingerPoint, hit1, hit2);
      }
      Release(touch);
      if (cam) Drag(touch, fingerPoint);
    }
  } else if (isSwipeObserverActive) {
    isSwipeObserverActive = false;
    ClearEdgeFlags();
    if (const engine::Camera* cam = engine::Camera::main())
      PlayerPrefsUtils::SetCAMERA_POSITION(cam->gameObject()->position().x);
  }
}

DraggingObjectModel& DragAndDropWithMultipleTouch::Hold(int fingerId, SceneObject* object, Vector3 offset) {
  DraggingObjectModel m;
  m.gameObject = object;
  m.offset = offset;
  m.takenAt = object->position();
  m.life = object->lifeToken();
  m.serial = ++nextSerial_;
  return touchedObjectsDictionary[fingerId] = m;
}

void DragAndDropWithMultipleTouch::PickUp(const Touch& touch, Vector3 fingerPoint, engine::Collider2D* hit1,
                                          engine::Collider2D* hit2) {
  // Nothing taken now is lifted before its finger drags, so a tap leaves it where it was.
  dragDropOffset = {};
  SceneObject* o = hit1 ? hit1->gameObject() : nullptr;
  if (o && (o->CompareTag(Constants::TAG_OBJECT_CHARACTER) || o->CompareTag(Constants::TAG_OBJECT_MOVABLE))) {
    touchedObjectList.push_back(o);
    SceneObject* held = o;
    Vector3 offset = o->position() - fingerPoint;
    SceneObject* restingParent = o->CompareTag(Constants::TAG_OBJECT_MOVABLE) ? o->parent() : nullptr;
    if (o->CompareTag(Constants::TAG_OBJECT_CHARACTER)) {
      CharacterBehaviour* c = o->GetComponent<CharacterBehaviour>();
      if (!c) {
        engine::Log::Warning("character ", o->Path(), " has no CharacterBehaviour; carried without one");
      } else if (c->hasHulahop) {
        // The finger takes the hoop off the character, not the character.
        c->TriggerHulahopEndAnimation();
        if (!HulahopBehaviour::Instance) {
          engine::Log::Warning("character ", o->Path(), " has a hula hoop, but the scene has none; nothing is picked up");
          touchedObjectList.pop_back();
          return;
        }
        held = HulahopBehaviour::Instance->gameObject();
        held->SetPosition(fingerPoint);
        HulahopBehaviour::Instance->ReactiveHolahop();
        if (auto* m = held->GetComponent<MovableObjectBehaviour>()) m->OnHeld();
      } else if (c->hasBook && c->bookOnHand && o->parent() &&
                 Contains(o->parent()->name, Constants::NAME_PREFIX_CHARACTER_HOLDER_BOOK)) {
        // A reading child gives up the book.
        c->StopReadingBookAnimation();
        c->hasBook = false;
        c->SetReadingSpriteNull();
        held = c->bookOnHand;
        held->SetPosition(fingerPoint);
        held->SetActive(true);
        if (auto* m = held->GetComponent<MovableObjectBehaviour>()) m->OnHeld();
      } else {
        c->OnHeld();
      }
    } else if (auto* m = o->GetComponent<MovableObjectBehaviour>()) {
      m->OnHeld();
    } else {
      engine::Log::Warning("prop ", o->Path(), " has no MovableObjectBehaviour; carried without one");
    }
    DraggingObjectModel& entry = Hold(touch.fingerId, held, offset);
    if (restingParent) {
      entry.restingParent = restingParent;
      entry.restingParentLife = restingParent->lifeToken();
      entry.restingParentAt = restingParent->position();
    }
    return;
  }
  if (o && o->CompareTag(Constants::TAG_OBJECT_TOUCHABLE)) {
    PickUpTouchable(touch, fingerPoint, o, true);
    return;
  }
  SceneObject* t = hit2 ? hit2->gameObject() : nullptr;
  if (t && t->CompareTag(Constants::TAG_OBJECT_TOUCHABLE)) PickUpTouchable(touch, fingerPoint, t, false);
}

void DragAndDropWithMultipleTouch::PickUpTouchable(const Touch& touch, Vector3 fingerPoint, SceneObject* touched,
                                                   bool updateBoardAlpha) {
  UnmovableObjectBehaviour* u = touched->GetComponent<UnmovableObjectBehaviour>();
  if (!u) {
    touchedObjectList.push_back(touched);
    Hold(touch.fingerId, touched, touched->position() - fingerPoint);
    Deliver(touch, touched);
    return;
  }
  if (u->unmovableObjectType == UnmovableObjectType::STAMP_BOARD_CONTAINER) {
    auto* boards = touched->GetComponent<PlacementBoardsContainerBehaviour>();
    SceneObject* board = boards ? boards->ReturnNearestStampBoard(fingerPoint) : nullptr;
    auto* boardBehaviour = board ? board->GetComponent<StampBoardBehaviour>() : nullptr;
    SceneObject* stamp = boardBehaviour ? boardBehaviour->ReturnLastSettledStamp() : nullptr;
    if (!stamp) return;  // no stamp settled on the nearest board
    touchedObjectList.push_back(stamp);
    Vector3 offset = stamp->position() - fingerPoint;
    auto* m = stamp->GetComponent<MovableObjectBehaviour>();
    if (m) m->OnHeld();
    Hold(touch.fingerId, stamp, offset);
    if (m) m->ChangeColliderActivity(true);
    if (updateBoardAlpha && StampsContainerController::Instance)
      StampsContainerController::Instance->UpdateAffectedBoardTopSrpiteAlpha(board);
  } else if (u->unmovableObjectType == UnmovableObjectType::STAMP_MATCHING_REFRESH_BUTTON) {
    if (StampsContainerController::Instance) StartCoroutine(StampsContainerController::Instance->RefreshStampMatchingEvent());
  }
}

void DragAndDropWithMultipleTouch::Release(const Touch& touch) {
  if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled) return;
  auto it = touchedObjectsDictionary.find(touch.fingerId);
  // A released entry only waits out its 0.1 s: a reused finger id never releases it again.
  if (it == touchedObjectsDictionary.end() || it->second.released) return;
  it->second.released = true;
  SceneObject* o = it->second.gameObject;
  if (!it->second.life.expired()) {
    if (CarriedByAnotherFinger(touch.fingerId, o)) {
      // Two fingers on one child: it goes only with the last of them, or it would fall,
      // land and be saved while still in a finger.
    } else if (o->CompareTag(Constants::TAG_OBJECT_CHARACTER)) {
      ReleaseCharacter(o);
    } else if (Contains(o->tag, Constants::TAG_OBJECT_MOVING)) {
      ReleaseProp(o, it->second);
    } else if (Contains(o->tag, Constants::TAG_OBJECT_TOUCHABLE) && o->GetComponent<TouchableObject>()) {
      Deliver(touch, o);
    }
  }
  StartCoroutine(UpdateTouchedObjectLists(touch, o, it->second.serial));
  // The flags go with this finger; another finger at an edge keeps scrolling.
  edgeRequests_.erase(touch.fingerId);
  ApplyEdgeFlags();
}

void DragAndDropWithMultipleTouch::ReleaseCharacter(SceneObject* o) {
  CharacterBehaviour* c = o->GetComponent<CharacterBehaviour>();
  if (!c) return;
  SceneObject* holder = c->collidedCharacterHolder;
  UnmovableObjectBehaviour* u = holder ? holder->GetComponent<UnmovableObjectBehaviour>() : nullptr;
  if (holder && Contains(holder->name, Constants::NAME_PREFIX_BUS_SEAT_CONTAINER)) {
    SceneObject* seat = u ? u->ReturnAvailableSlot(o->position()) : nullptr;
    if (seat) {
      c->OnSettled(seat);
      c->ReleaseHeldObjects(HandType::BOTH);
      c->isLockedHands = true;
    } else {
      c->OnReleased();
    }
  } else if (holder && u && u->isHolderAvailable) {
    c->OnSettled(holder);
  } else {
    // Whole inside the row: the props in its hands reach past its pivot.
    KeepWithinRow(o);
    c->OnReleased();
  }
}

void DragAndDropWithMultipleTouch::ReleaseProp(SceneObject* o, const DraggingObjectModel& entry) {
  MovableObjectBehaviour* m = o->GetComponent<MovableObjectBehaviour>();
  if (!m) return;
  switch (m->movementType) {
    case MovementType::LIMITED_POSITION: m->CheckCurrentPositionToMoveLimitedPosition(); return;
    case MovementType::LIMITED_SECTION: return;  // such a prop has no release of its own
    case MovementType::UNLIMITED: break;
    default:
      engine::Log::Warning("prop ", o->Path(), " has movement type ", static_cast<int>(m->movementType),
                           ", which no release knows; it falls");
      m->OnReleased();
      return;
  }
  if (!entry.dragged && !CarriedOffItsSpot(*o, entry) && PutBack(o, *m, entry)) return;
  KeepWithinRow(o);
  // A free hand under the prop takes it, unless the character's hands are locked
  // (a locked character still takes its one exceptional prop).
  if (m->isCollidedWithHand && m->handPositionObject) {
    auto* hand = m->handPositionObject->GetComponent<CharacterHandBehaviour>();
    SceneObject* handOwner = m->handPositionObject->parent();
    auto* character = handOwner ? handOwner->GetComponent<CharacterBehaviour>() : nullptr;
    if (hand && !hand->HasObject() && character &&
        (!character->isLockedHands || o->name == character->exceptionalLockedObject)) {
      hand->OnObjectHeld(o->GetComponent<engine::Collider2D>());
      return;
    }
  }
  if (m->sonarObjectBehaviour && m->sonarObjectBehaviour->IsCollideWithObject()) {
    SceneObject* target = m->sonarObjectBehaviour->GetCollidedObject();
    if (auto* u = target->GetComponent<UnmovableObjectBehaviour>()) {
      if (u->unmovableObjectType == UnmovableObjectType::PAINTING_GARBAGE) {
        if (m->movableObjectType == MovableObjectType::PAPER_WRAP) {
          if (auto* wrap = o->GetComponent<PaperWrapBehaviour>()) wrap->OnReset();
        } else {
          m->OnReleased();
        }
        return;
      }
      // A full holder or slot container has no place for it: it falls past.
      if (u->TakesObject(*o)) {
        m->OnSettled(target, ParentType::UNMOVABLE_OBJECT);
        u->OnObjectPlaced(o->GetComponent<engine::Collider2D>());
      } else {
        m->OnReleased();
      }
      return;
    }
  }
  m->OnReleased();
}

bool DragAndDropWithMultipleTouch::PutBack(SceneObject* o, MovableObjectBehaviour& m, const DraggingObjectModel& entry) {
  SceneObject* p = entry.restingParentLife.expired() ? nullptr : entry.restingParent;
  if (!p) return false;
  auto* collider = o->GetComponent<engine::Collider2D>();
  if (p->CompareTag(Constants::TAG_LAYER)) {
    m.OnSettled(p, ParentType::LAYER);
  } else if (p->CompareTag(Constants::TAG_OBJECT_MOVABLE)) {
    m.OnSettled(p, ParentType::MOVABLE_OBJECT);
  } else if (auto* hand = p->GetComponent<CharacterHandBehaviour>()) {
    if (hand->HasObject()) return false;  // it took something else meanwhile
    m.handPositionObject = p;
    hand->OnObjectHeld(collider);
  } else if (auto* u = p->CompareTag(Constants::TAG_OBJECT_UNMOVABLE) ? p->GetComponent<UnmovableObjectBehaviour>()
                                                                      : nullptr) {
    m.OnSettled(p, ParentType::UNMOVABLE_OBJECT);
    u->OnObjectPlaced(collider);
  } else {
    return false;
  }
  return true;
}

void DragAndDropWithMultipleTouch::Drag(const Touch& touch, Vector3 fingerPoint) {
  if (touch.phase != TouchPhase::Moved && touch.phase != TouchPhase::Stationary) return;
  DraggingObjectModel* entry = LiveEntry(touch.fingerId);
  if (!entry) return;
  SceneObject* o = entry->gameObject;
  if (o->CompareTag(Constants::TAG_OBJECT_TOUCHABLE)) {
    Deliver(touch, o);
    return;
  }
  if (touch.phase == TouchPhase::Moved) entry->dragged = true;
  if (entry->dragged) {
    float k = LiftForScreen(static_cast<float>(engine::Screen::width()), engine::Screen::dpi());
    dragDropOffset = {0, k, 0};
  }
  // A stationary finger re-places it too, which keeps it under the finger while the camera scrolls.
  o->SetPosition(fingerPoint + entry->offset + (entry->dragged ? dragDropOffset : Vector3{}));
  bool followsCamera = o->CompareTag(Constants::TAG_OBJECT_CHARACTER);
  if (!followsCamera && o->CompareTag(Constants::TAG_OBJECT_MOVING)) {
    auto* m = o->GetComponent<MovableObjectBehaviour>();
    followsCamera = m && m->movementType == MovementType::UNLIMITED;
  }
  if (followsCamera) MoveCameraHorizontallyWithMovingObject(touch);
}

void DragAndDropWithMultipleTouch::MoveCameraHorizontallyWithMovingObject(const Touch& mTouch) {
  swipeWithObjectTouchCurrentPosition = mTouch.position;
  float x = mTouch.position.x;
  // A finger exactly on a threshold leaves its flag as it was.
  EdgeRequest& asks = edgeRequests_[mTouch.fingerId];
  if (x > startingXPositionToSwipeCameraToRight) asks.right = true;
  if (x < startingXPositionToSwipeCameraToRight) asks.right = false;
  if (x < startingXPositionToSwipeCameraToLeft) asks.left = true;
  if (x > startingXPositionToSwipeCameraToLeft) asks.left = false;
  ApplyEdgeFlags();
}

void DragAndDropWithMultipleTouch::ApplyEdgeFlags() {
  CameraMovementController* cmc = CameraController();
  if (!cmc) return;
  bool right = false, left = false;
  for (const auto& [finger, asks] : edgeRequests_) {
    right = right || asks.right;
    left = left || asks.left;
  }
  cmc->isReadyToMoveRightWithObject = right;
  cmc->isReadyToMoveLeftWithObject = left;
}

engine::Collider2D* DragAndDropWithMultipleTouch::NearestTakeable(Vector3 fingerPoint) const {
  const engine::Camera* cam = engine::Camera::main();
  float dpi = engine::Screen::dpi();
  // Without a density the physical reach is unknown: only what is under the finger counts.
  if (!cam || !(dpi > 0) || !std::isfinite(dpi) || !(cam->pixelsPerUnit() > 0)) return nullptr;
  float reach = kReachMillimetres / 25.4f * dpi / cam->pixelsPerUnit();
  for (engine::Collider2D* c :
       engine::Physics2D::OverlapCircleAll(fingerPoint.xy(), reach, kObjectLayerMask | kTouchableLayerMask)) {
    SceneObject* o = c->gameObject();
    if (!o) continue;
    if (o->CompareTag(Constants::TAG_OBJECT_TOUCHABLE)) return c;
    if (engine::LayerInMask(o->layer, kObjectLayerMask) &&
        (o->CompareTag(Constants::TAG_OBJECT_CHARACTER) || o->CompareTag(Constants::TAG_OBJECT_MOVABLE)))
      return c;
  }
  return nullptr;
}

void DragAndDropWithMultipleTouch::KeepWithinRow(SceneObject* object) const {
  CameraMovementController* cmc = CameraMovementController::Instance;
  auto* body = object->GetComponent<engine::Collider2D>();
  std::optional<CameraMovementController::Span> row = cmc ? cmc->RowSpan() : std::nullopt;
  if (!row || !body) return;
  engine::Bounds bounds = body->bounds();
  // A character's hands reach past its body, and a prop in a hand rests there.
  if (object->GetComponent<CharacterBehaviour>()) {
    bounds.extents.x = std::max(bounds.extents.x, CharacterBehaviour::kHandReach);
    bounds.center.x = object->position().x;
  }
  float shift = 0;
  if (bounds.max().x > row->right)
    shift = row->right - bounds.max().x;
  else if (bounds.min().x < row->left)
    shift = row->left - bounds.min().x;
  if (shift == 0) return;
  engine::Log::Info(object->CompareTag(Constants::TAG_OBJECT_CHARACTER) ? "character " : "prop ", object->Path(),
                    " let go past the end of the row; it falls ", shift,
                    " units over, into the end room");
  object->SetPosition(object->position() + Vector3{shift, 0, 0});
}

bool DragAndDropWithMultipleTouch::HoldsTouch(const Touch& touch) const {
  auto it = touchedObjectsDictionary.find(touch.fingerId);
  if (it == touchedObjectsDictionary.end()) return false;
  return !(touch.phase == TouchPhase::Began && it->second.released);
}

void DragAndDropWithMultipleTouch::ClearEdgeFlags() {
  edgeRequests_.clear();
  if (CameraMovementController* cmc = CameraController()) {
    cmc->isReadyToMoveLeftWithObject = false;
    cmc->isReadyToMoveRightWithObject = false;
  }
}

bool DragAndDropWithMultipleTouch::CarriedByAnotherFinger(int fingerId, const SceneObject* object) const {
  // A tappable object hears every finger's end: only what fingers carry waits for the last.
  if (object->CompareTag(Constants::TAG_OBJECT_TOUCHABLE)) return false;
  for (const auto& [finger, entry] : touchedObjectsDictionary)
    if (finger != fingerId && entry.gameObject == object && !entry.released && !entry.life.expired()) return true;
  return false;
}

DraggingObjectModel* DragAndDropWithMultipleTouch::LiveEntry(int fingerId) {
  auto it = touchedObjectsDictionary.find(fingerId);
  if (it == touchedObjectsDictionary.end() || it->second.released || it->second.life.expired()) return nullptr;
  return &it->second;
}

engine::Routine DragAndDropWithMultipleTouch::UpdateTouchedObjectLists(Touch touch, SceneObject* releasedObject,
                                                                      std::uint64_t entrySerial) {
  co_await engine::WaitSeconds(kCleanUpSeconds);
  if (auto it = touchedObjectsDictionary.find(touch.fingerId);
      it != touchedObjectsDictionary.end() && it->second.serial == entrySerial)
    touchedObjectsDictionary.erase(it);
  if (auto it = std::find(touchedObjectList.begin(), touchedObjectList.end(), releasedObject);
      it != touchedObjectList.end())
    touchedObjectList.erase(it);
}

}  // namespace game
