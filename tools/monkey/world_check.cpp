/*
 * Judges the world of the running game at rest, and compares two such worlds across a restart.
 * CheckSettled looks at the finger entries in any scene, then sends the props and children of
 * "Main" through a Checker, which holds each against its saved record, its place in the tree and
 * the extent of the row. IsQuiet tells whether the world is still by comparing positions with the
 * sample its caller kept from the call before. TakeRestingWorld copies paths, parents and places
 * by id, so CompareRestored works on plain values after the first world's objects are gone.
 */
#include "tools/monkey/world_check.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "game/characters/character_behaviour.h"
#include "game/helpers/constants.h"
#include "game/helpers/fall_guard.h"
#include "game/props/movable_object_behaviour.h"
#include "game/saved/player_prefs_utils.h"
#include "game/touch/camera_movement_controller.h"
#include "game/touch/drag_and_drop_with_multiple_touch.h"
#include "game/world/layer_controller.h"
#include "game/world/section_controller.h"
#include "game/world/sections_container_controller.h"
#include "game/world/unmovable_object_behaviour.h"

namespace monkey {

using engine::SceneObject;
using engine::Vector3;
using game::CharacterBehaviour;
using game::MovableObjectBehaviour;
using game::ParentType;

namespace {

// Saved floats read back exactly; this only absorbs a transform's round trip.
constexpr float kPlaceTolerance = 1e-3f;
// How far past the ends of the row, or under its lowest floor, a resting pivot may be.
constexpr float kEdgeTolerance = 1.0f;

std::string Text(Vector3 v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

// Compares axis by axis, the limit included. A tolerance of 0 asks for equal values, as IsQuiet
// does, and a NaN is near nothing.
bool Near(Vector3 a, Vector3 b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// The name alone is not enough: the parent must be a child of the school. Callers may pass null,
// and a true result means that o has a parent.
bool IsHand(const SceneObject* o) {
  return o && (o->name == game::Constants::NAME_HAND_LEFT || o->name == game::Constants::NAME_HAND_RIGHT) &&
         o->parent() && o->parent()->GetComponent<CharacterBehaviour>();
}

// A ball in the hand of a child on a throwing spot: thrown half a second after it got there,
// longer than two still samples. One that is never thrown is checked when a settle gives up.
bool AwaitsThrow(const SceneObject* o) {
  const SceneObject* hand = o->parent();
  if (o->name != game::Constants::NAME_PREFIX_BASKETBALL || !IsHand(hand)) return false;
  // Up the tree from ball to hand to child to spot. IsHand has made sure of the first two steps;
  // the child itself may be at the scene root, hence the null test below.
  const SceneObject* spot = hand->parent()->parent();
  return spot && spot->name.find(game::Constants::NAME_PREFIX_BASKETBALL_PLAYABLE_POINT) != std::string::npos;
}

// The section an object is in, or null (the bus, the camera's children).
const SceneObject* SectionOf(const SceneObject* o) {
  // Starts with the object itself, so a section counts as being in itself.
  for (; o; o = o->parent())
    if (o->GetComponent<game::SectionController>()) return o;
  return nullptr;
}

// Objects in the last section are left out of the "never saved" check and of the comparison across
// a restart. Without any section the answer is false.
bool InLastSection(const SceneObject* o, const game::SectionsContainerController& container) {
  const SceneObject* section = SectionOf(o);
  return section && !container.sectionsTransformList.empty() && section == container.sectionsTransformList.back();
}

template <typename Model>
std::map<std::string, Model> ById(const std::vector<Model>& list) {
  // Records without an id are skipped, and of two with the same id the first is kept, because
  // emplace does not overwrite.
  std::map<std::string, Model> out;
  for (const Model& m : list)
    if (m.Id) out.emplace(*m.Id, m);
  return out;
}

const game::ObjectMap* MapOf(const game::SectionsContainerController& c, ParentType type) {
  switch (type) {
    case ParentType::LAYER: return &c.layersDictionary;
    case ParentType::MOVABLE_OBJECT: return &c.movableObjectsDictionary;
    case ParentType::UNMOVABLE_OBJECT: return &c.unmovableObjectsDictionary;
    case ParentType::CHARACTER: return &c.characterObjectsDictionary;
  }
  // Reached for a value outside the four cases; RecordedParent then treats the record as naming
  // nothing.
  return nullptr;
}

// Where the record would put the object at the next start, or null when it names nothing.
template <typename Model>
const SceneObject* RecordedParent(const game::SectionsContainerController& c, const Model& record) {
  const game::ObjectMap* map = MapOf(c, record.CurrentParentType);
  if (!map || !record.CurrentParentId) return nullptr;
  return map->Find(*record.CurrentParentId);
}

// A prop saved under a character hangs on one of its hands, not on the character, so the id finds
// the owner and HandType chooses the hand. An unknown owner or another hand type gives null.
const SceneObject* RecordedParent(const game::SectionsContainerController& c, const game::MovableModel& record) {
  // The explicit template argument is needed: a plain call would choose this overload again and
  // never end.
  if (record.CurrentParentType != ParentType::CHARACTER) return RecordedParent<game::MovableModel>(c, record);
  const SceneObject* owner = record.CurrentParentId ? c.characterObjectsDictionary.Find(*record.CurrentParentId) : nullptr;
  const auto* character = owner ? owner->GetComponent<CharacterBehaviour>() : nullptr;
  if (!character) return nullptr;
  return record.HandType == game::HandType::RIGHTHAND ? character->rightHand
         : record.HandType == game::HandType::LEFTHAND ? character->leftHand
                                                       : nullptr;
}

// The extent of the row: its ends, the bottom of its lowest floor, and the x span the
// camera can show.
struct Row {
  // The infinite ends switch a check off: without a camera or a row span no finite x can lie
  // outside.
  float left = -std::numeric_limits<float>::infinity();
  float right = std::numeric_limits<float>::infinity();
  float floor = game::FallGuard::kBelowEverything;
  float seenLeft = -std::numeric_limits<float>::infinity();
  float seenRight = std::numeric_limits<float>::infinity();
};

// Gathers the limits once per check. The row's ends and the visible span come from the camera, the
// lowest floor from the layers' colliders.
Row RowOf(engine::Runtime& rt, const game::SectionsContainerController& container) {
  Row row;
  if (auto* camera = game::CameraMovementController::Instance) {
    if (auto span = camera->RowSpan()) {
      row.left = span->left;
      row.right = span->right;
    }
    if (const auto* cam = camera->gameObject()->GetComponent<engine::Camera>()) {
      // Half the width of the view in world units: size 5 with an aspect of 2 gives 10, so a
      // camera that may go as far as x 30 shows up to 40.
      float half = cam->orthographicSize * cam->aspect();
      row.seenLeft = camera->leftEdgeLimitForXPosition - half;
      row.seenRight = camera->rightEdgeLimitForXPosition + half;
    }
  }
  float lowest = std::numeric_limits<float>::infinity();
  for (game::LayerController* layer : rt.FindObjectsOfType<game::LayerController>()) {
    const SceneObject* o = layer->gameObject();
    // Layers outside the container are not part of the row and must not lower its floor.
    if (!o->IsChildOf(container.gameObject())) continue;
    if (auto* floor = o->GetComponent<engine::Collider2D>()) lowest = std::min(lowest, floor->bounds().min().y);
  }
  // With no floor found the value is still infinite, and every piece would count as below it; the
  // default stays instead.
  if (std::isfinite(lowest)) row.floor = lowest;
  return row;
}

// Holds one check's worth of state: the row and the saved records are read at construction, so a
// Checker is made anew for each settle. Prop and Character work out what differs between the two
// kinds, Piece does the shared checks, and the results gather in found.
class Checker {
 public:
  Checker(engine::Runtime& rt, const game::SectionsContainerController& container)
      : container_(container),
        row_(RowOf(rt, container)),
        props_(ById(game::PlayerPrefsUtils::MOVABLE_OBJECTS())),
        characters_(ById(game::PlayerPrefsUtils::CHARACTER_OBJECTS())) {}

  void Prop(MovableObjectBehaviour& p) {
    SceneObject* o = p.gameObject();
    // Hidden props are not judged at all, neither for place nor for record.
    if (!o->activeInHierarchy()) return;
    const SceneObject* parent = o->parent();
    // A prop may rest on a layer, on fixed furniture, on another prop or in a hand.
    bool underRest = parent && (parent->GetComponent<game::LayerController>() ||
                                parent->GetComponent<game::UnmovableObjectBehaviour>() ||
                                parent->GetComponent<MovableObjectBehaviour>() || IsHand(parent));
    // Either sign is enough, so a flag and a tag that disagree are still told as held.
    bool held = p.isHeld || o->CompareTag(game::Constants::TAG_OBJECT_MOVING);
    const game::MovableModel* record =
        Piece(*o, held, p.isReleased, underRest, p.GenerateMovableObjectId(), props_, container_.movableObjectsDictionary);
    // Piece returns null for a prop without a record, and the id is there because ById leaves out
    // records without one.
    if (record && record->IsDeleted) Add("saved deleted, still in play", *o, *record->Id);
  }

  void Character(CharacterBehaviour& c) {
    SceneObject* o = c.gameObject();
    if (!o->activeInHierarchy()) return;
    // Walking the balance board (half a second a unit, so longer than a settle may wait):
    // on its way, its record written where the walk ends.
    if (c.balanceBoardTween.IsActive()) {
      // Only the position is judged during the walk; parent and record are not yet expected to
      // agree.
      Bounds(*o);
      return;
    }
    // Narrower than for props: a child resting under a prop or a hand is a violation.
    const SceneObject* parent = o->parent();
    bool underRest = parent && (parent->GetComponent<game::LayerController>() ||
                                parent->GetComponent<game::UnmovableObjectBehaviour>());
    Piece(*o, c.characterIsHeld, c.characterIsReleased, underRest, c.GenerateCharacterObjectId(), characters_,
          container_.characterObjectsDictionary);
  }

  std::vector<Violation> found;

 private:
  // The checks props and children share; the object's record, when it has one.
  template <typename Model>
  const Model* Piece(const SceneObject& o, bool held, bool falling, bool underRest, const std::string& id,
                     const std::map<std::string, Model>& records, const game::ObjectMap& kept) {
    // Held hides falling, so a piece gets one of the two and not both. The checks below still run
    // and may add more for the same piece.
    if (held)
      Add("held without a finger", o, "tag " + o.tag);
    else if (falling)
      Add("never comes to rest", o, "still falling at " + Text(o.position()));
    if (!underRest) Add("rests under nothing", o, o.parent() ? "under " + o.parent()->Path() : "at the scene root");
    Bounds(o);
    auto record = records.find(id);
    if (record == records.end()) {
      // Told only when the dictionary holds this very object under the id: an object that is not
      // registered, or whose id belongs to another, is passed over here.
      if (kept.Find(id) == &o && !InLastSection(&o, container_)) Add("never saved", o, "no record for " + id);
      return nullptr;
    }
    Record(o, record->second);
    // Points into the Checker's own map, so it is good only as long as the Checker lives.
    return &record->second;
  }

  void Add(std::string rule, const SceneObject& o, std::string detail) {
    found.push_back({std::move(rule), o.Path(), std::move(detail)});
  }

  void Bounds(const SceneObject& o) {
    Vector3 at = o.position();
    // Has to come first: comparisons with NaN are false, so such a position would pass all the
    // limits below.
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) {
      Add("outside the world", o, "at " + Text(at));
      return;
    }
    if (!SectionOf(&o)) {  // the bus and what it carries follow the camera
      if (at.y < game::FallGuard::kBelowEverything) Add("outside the world", o, "at " + Text(at));
      return;
    }
    // One horizontal fault at most, the wider limit first. With the row ending at 40 and the view
    // at 35, x 41.5 is outside the world, while 38 is in the row but never on screen. Height is
    // judged on its own afterwards.
    if (at.x < row_.left - kEdgeTolerance || at.x > row_.right + kEdgeTolerance)
      Add("outside the world", o, "at " + Text(at) + ", the row spans x " + std::to_string(row_.left) + " to " +
                                      std::to_string(row_.right));
    else if (at.x < row_.seenLeft - kEdgeTolerance || at.x > row_.seenRight + kEdgeTolerance)
      Add("never on screen", o, "at " + Text(at) + ", the camera shows x " + std::to_string(row_.seenLeft) + " to " +
                                    std::to_string(row_.seenRight));
    if (at.y < row_.floor - kEdgeTolerance)
      Add("below the floors", o, "at " + Text(at) + ", the lowest floor ends at y " + std::to_string(row_.floor));
  }

  template <typename Model> void Record(const SceneObject& o, const Model& record) {
    const SceneObject* parent = RecordedParent(container_, record);
    // Parents are compared as objects, not as paths. Null on both sides agrees: a record that
    // names nothing fits a piece at the scene root. The place is looked at only when the parents
    // match, since both positions are local and mean nothing under different parents.
    if (parent != o.parent())
      Add("record names another parent", o,
          "saved under " + std::string(game::EnumName(record.CurrentParentType)) + " " +
              record.CurrentParentId.value_or("null") + (parent ? " (" + parent->Path() + ")" : " (nothing)") +
              ", rests under " + (o.parent() ? o.parent()->Path() : "nothing"));
    else if (!Near(o.localPosition(), record.CurrentPosition, kPlaceTolerance))
      Add("record names another place", o,
          "saved at " + Text(record.CurrentPosition) + ", rests at " + Text(o.localPosition()));
  }

  // A reference, so the container must outlive the Checker; CheckSettled makes and drops the
  // Checker within one call.
  const game::SectionsContainerController& container_;
  Row row_;
  std::map<std::string, game::MovableModel> props_;
  std::map<std::string, game::CharacterModel> characters_;
};

// Every prop and child of the scene, hidden ones too, in scene order.
template <typename PropFn, typename ChildFn> void ForEachPiece(engine::Runtime& rt, PropFn prop, ChildFn child) {
  // The fixed order matters to IsQuiet, which compares two samples entry by entry. An object with
  // both behaviours is passed to both functions.
  if (!rt.activeScene()) return;
  rt.activeScene()->ForEachObject([&](SceneObject& o) {
    if (auto* p = o.GetComponent<MovableObjectBehaviour>()) prop(*p);
    if (auto* c = o.GetComponent<CharacterBehaviour>()) child(*c);
    return true;
  });
}

// The instance is part of the test because callers dereference it right after.
bool InSchool(engine::Runtime& rt) {
  return rt.activeScene() && rt.activeScene()->name() == "Main" && game::SectionsContainerController::Instance;
}

}  // namespace

// Gives "rule: object (detail)" and drops the parts that are empty, as for the camera, which has
// no object path.
std::string Describe(const Violation& v) {
  return v.rule + (v.object.empty() ? "" : ": " + v.object) + (v.detail.empty() ? "" : " (" + v.detail + ")");
}

std::vector<Violation> CheckSettled(engine::Runtime& rt, const engine::InputSystem& input) {
  std::vector<Violation> found;
  // Runs before the scene test, so entries left behind are also found outside the school. A
  // released entry counts as well: what matters is that its finger is no longer down.
  if (auto* drag = game::DragAndDropWithMultipleTouch::Instance)
    for (const auto& [finger, entry] : drag->touchedObjectsDictionary)
      if (!input.IsFingerDown(finger))
        found.push_back({"finger entry outlives its finger", entry.gameObject ? entry.gameObject->Path() : "",
                         "finger " + std::to_string(finger) + (entry.released ? ", released" : ", still driving")});
  if (!InSchool(rt)) return found;
  Checker check(rt, *game::SectionsContainerController::Instance);
  ForEachPiece(rt, [&](MovableObjectBehaviour& p) { check.Prop(p); }, [&](CharacterBehaviour& c) { check.Character(c); });
  found.insert(found.end(), check.found.begin(), check.found.end());
  return found;
}

// The caller keeps previous between calls and passes it back. The first call with an empty list
// says false unless the scene has no pieces, so quiet takes at least two samples.
bool IsQuiet(engine::Runtime& rt, std::vector<Vector3>& previous) {
  std::vector<Vector3> now;
  bool still = true;
  ForEachPiece(
      rt,
      [&](MovableObjectBehaviour& p) {
        // Collected even when the world is already known to be moving, because the next call needs
        // the full sample.
        now.push_back(p.gameObject()->localPosition());
        // A bounce is as high six frames either side of its top: two samples alone
        // would take it for still.
        still = still && !p.isHeld && !p.isReleased && !p.objectReleasedTween.IsActive() && !AwaitsThrow(p.gameObject());
      },
      [&](CharacterBehaviour& c) {
        now.push_back(c.gameObject()->localPosition());
        still = still && !c.characterIsHeld && !c.characterIsReleased;
      });
  // An entry still in the dictionary means that a drag is not finished, even when nothing moves.
  if (auto* drag = game::DragAndDropWithMultipleTouch::Instance) still = still && drag->touchedObjectsDictionary.empty();
  // The sizes are compared first: equal is given no end for previous and would read past a shorter
  // one. A piece that appears or goes also counts as movement.
  still = still && now.size() == previous.size() &&
          std::equal(now.begin(), now.end(), previous.begin(), [](Vector3 a, Vector3 b) { return Near(a, b, 0); });
  // Stored whatever the answer, so each call is measured against the one just before it.
  previous = std::move(now);
  return still;
}

RestingWorld TakeRestingWorld(engine::Runtime& rt) {
  RestingWorld world;
  // The empty world is not valid, and CompareRestored finds nothing when either side is such a
  // world.
  if (!InSchool(rt)) return world;
  world.valid = true;
  const game::SectionsContainerController& container = *game::SectionsContainerController::Instance;
  auto add = [&](SceneObject& o, const std::string& id) {
    if (InLastSection(&o, container)) return;
    // The prefixes "prop " and "child " keep equal ids of the two kinds apart. Within one kind a
    // later piece with the same id replaces the earlier one.
    world.objects[id] = {o.Path(), o.parent() ? o.parent()->Path() : "", o.localPosition(), o.activeInHierarchy()};
  };
  ForEachPiece(
      rt, [&](MovableObjectBehaviour& p) { add(*p.gameObject(), "prop " + p.GenerateMovableObjectId()); },
      [&](CharacterBehaviour& c) { add(*c.gameObject(), "child " + c.GenerateCharacterObjectId()); });
  if (auto* camera = game::CameraMovementController::Instance) world.cameraX = camera->gameObject()->position().x;
  return world;
}

// Walks the pieces of the world before, so one that exists only afterwards is not told. Each piece
// gives at most one violation, the most basic first: gone, then shown or hidden, then parent, then
// place.
std::vector<Violation> CompareRestored(const RestingWorld& before, const RestingWorld& after) {
  std::vector<Violation> found;
  if (!before.valid || !after.valid) return found;
  for (const auto& [id, was] : before.objects) {
    auto now = after.objects.find(id);
    if (now == after.objects.end()) {
      found.push_back({"gone after a restart", was.path, id});
    } else if (was.active != now->second.active) {
      found.push_back({"shown or hidden by a restart", was.path, id});
    } else if (was.active && was.parent != now->second.parent) {
      // Paths are compared here, not objects, since a restart builds new ones. A piece hidden both
      // times is checked for neither parent nor place.
      found.push_back({"another parent after a restart", was.path, was.parent + " -> " + now->second.parent});
    } else if (was.active && !Near(was.local, now->second.local, kPlaceTolerance)) {
      found.push_back({"moved by a restart", was.path, Text(was.local) + " -> " + Text(now->second.local)});
    }
  }
  // The same tolerance as for the pieces: a camera at 12.5 that comes back at 12.502 is told, one
  // at 12.5005 is not.
  if (std::fabs(before.cameraX - after.cameraX) > kPlaceTolerance)
    found.push_back({"camera moved by a restart", "", std::to_string(before.cameraX) + " -> " + std::to_string(after.cameraX)});
  return found;
}

}  // namespace monkey
