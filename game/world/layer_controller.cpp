/*
 * Puts the characters and props found under one layer back to the parent, place and scale their
 * saved records hold. An object's id finds its record in the lists of the sections container, and
 * the container's maps turn the record's parent id into a scene object. A record with impossible
 * values, a circular parent or an occupied hand is made again from the object as built; when the
 * parent is merely not found, object and record both stay as they are. The container must exist,
 * its maps and lists filled, before the restore runs.
 */
#include "game/world/layer_controller.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/characters/character_behaviour.h"
#include "game/helpers/constants.h"
#include "game/saved/identity.h"
#include "game/saved/saved_values.h"
#include "game/props/movable_object_behaviour.h"
#include "game/world/scene_walk.h"
#include "game/world/sections_container_controller.h"
#include "game/world/unmovable_object_behaviour.h"

namespace game {

namespace {

// The view points into the string inside `id`, so it is good only as long as that optional lives
// unchanged.
std::string_view IdText(const std::optional<std::string>& id) { return id ? std::string_view(*id) : "null"; }

// The first record with the id wins, and records without an id never match. The result points into
// the vector, so adding or removing records can leave it dangling; replacing a record in place
// does not.
template <typename Model>
Model* FindRecord(std::vector<Model>& list, const std::string& id) {
  for (Model& m : list)
    if (m.Id && *m.Id == id) return &m;
  return nullptr;
}

// A missing id gives null without asking the map, so callers treat it like a parent that is not in
// the scene.
engine::SceneObject* Lookup(const ObjectMap& map, const std::optional<std::string>& id) {
  return id ? map.Find(*id) : nullptr;
}

// Hangs `object` under `parent`, keeping its world placement. Hanging it under
// the parent it already has changes nothing: the world as built stays as built,
// sibling order included.
void Rehang(engine::SceneObject& object, engine::SceneObject& parent) {
  if (object.parent() != &parent) object.SetParent(&parent, true);
}

void MissingParent(const engine::SceneObject& object, std::string_view kind, const std::optional<std::string>& id) {
  engine::Log::Warning("restore: the record of \"", object.Path(), "\" names ", kind, " \"", IdText(id),
                       "\", which is not in the scene; the object stays where the scene put it");
}

// The saved parent of `object` for the parent kinds looked up in the container's maps
// (layer, prop, fixture), logged and null when it is not there. `handled` is false for
// the kinds the caller resolves itself.
engine::SceneObject* MapParent(const SectionsContainerController& container, const engine::SceneObject& object,
                               ParentType type, const std::optional<std::string>& id, bool& handled) {
  // Only the character case clears this. An unknown type must count as handled, or the prop pass
  // would take it for a prop in a hand.
  handled = true;
  engine::SceneObject* parent = nullptr;
  switch (type) {
    case ParentType::LAYER:
      parent = Lookup(container.layersDictionary, id);
      if (!parent) MissingParent(object, "the layer", id);
      return parent;
    case ParentType::MOVABLE_OBJECT:
      parent = Lookup(container.movableObjectsDictionary, id);
      if (!parent) MissingParent(object, "the prop", id);
      return parent;
    case ParentType::UNMOVABLE_OBJECT:
      parent = Lookup(container.unmovableObjectsDictionary, id);
      if (!parent) MissingParent(object, "the fixture", id);
      return parent;
    case ParentType::CHARACTER:
      handled = false;
      return nullptr;
  }
  engine::Log::Warning("restore: the record of \"", object.Path(), "\" has the unknown parent type ",
                       static_cast<int>(type), "; the object stays where the scene put it");
  return nullptr;
}

// What makes a record no place the child can have left the object: a member that
// holds no value of its enumeration, or a place out of all reach. Empty when none.
template <typename Model> std::string Nonsense(const Model& record) {
  // The text completes the log line of KeepAsBuilt after the object's path, so it starts with a
  // verb.
  if (std::string member = UnknownEnumMember(record); !member.empty()) return "has the " + member + ", which cannot be";
  if (!IsUsableSavedPosition(record.CurrentPosition)) {
    std::ostringstream s;
    s << "has the CurrentPosition (" << record.CurrentPosition.x << ", " << record.CurrentPosition.y << ", "
      << record.CurrentPosition.z << "), which cannot be";
    return s.str();
  }
  return "";
}

// A parent that would hang under the object itself.
std::string Circular(const engine::SceneObject& object, const engine::SceneObject& parent) {
  // Following such a record would close a loop in the tree. The test sees the tree as already
  // changed by earlier moves: if two props are saved on each other, the first is hung under the
  // second, and the second's record is then refused.
  if (!parent.IsChildOf(&object)) return "";
  return "names \"" + parent.Path() + "\" as its parent, which hangs under it";
}

// The record is not followed: the object stays as the scene built it and its record is
// made again from that, so the next save writes a place that can be.
template <typename Model, typename Behaviour>
void KeepAsBuilt(const engine::SceneObject& object, std::string_view why, Model& record, Behaviour& behaviour,
                 Model (Behaviour::*describe)()) {
  engine::Log::Warning("restore: the record of \"", object.Path(), "\" ", why,
                       "; the object stays where the scene built it");
  // `record` refers to the element in the container's list, so this replaces the saved entry
  // itself and the list keeps its length.
  record = (behaviour.*describe)();
}

// The prop other than `object` that `hand` holds and keeps by its own record (or as
// built, without one); null when the hand is free for `object`.
const engine::SceneObject* HeldToStay(const engine::SceneObject& hand, const engine::SceneObject& object,
                                      std::vector<MovableModel>& records, const MovableModel& wanted) {
  for (const auto& child : hand.children()) {
    const engine::SceneObject* held = child.get();
    if (held == &object) continue;
    auto* prop = held->GetComponent<MovableObjectBehaviour>();
    if (!prop) continue;
    const MovableModel* own = FindRecord(records, prop->GenerateMovableObjectId());
    // Without a record nothing in the restore will move this prop out of the hand, so the hand is
    // taken.
    if (!own) return held;
    // A held prop blocks the hand only if its own record names the same character and hand. A cup
    // in the right hand whose record names a layer counts as leaving, so a spoon saved in that
    // hand may take it. If two records name one empty hand, the first prop restored gets it and
    // the second is kept as built.
    if (!own->IsDeleted && own->CurrentParentType == ParentType::CHARACTER &&
        own->CurrentParentId == wanted.CurrentParentId && own->HandType == wanted.HandType)
      return held;
  }
  return nullptr;
}

}  // namespace

const std::string& LayerController::GenerateLayerId() {
  // An id already set is kept; a blank one is formed from the object at the first call and then
  // stored.
  if (IsNullOrWhiteSpace(layerId)) layerId = FormLayerId(*gameObject());
  return layerId;
}

void LayerController::SetChangedPositionAndParentOnStart() {
  SectionsContainerController* container = SectionsContainerController::Instance;
  if (!container) {
    engine::Log::Error("restore of layer \"", gameObject()->Path(), "\": no sections container; nothing restored");
    return;
  }
  // These point at the container's own lists, so a record made again below is changed there and
  // not in a copy.
  savedMovableObjectModelsListInsideLayer = &container->savedMovableObjectModelsList;
  savedCharacterObjectModelsListInsideLayer = &container->savedCharacterObjectModelsList;

  // Both lists are filled before anything moves, because hanging objects under new parents changes
  // the very tree being walked.
  std::vector<engine::SceneObject*> props;
  std::vector<engine::SceneObject*> characters;
  for (engine::SceneObject* o : CollectTree(*gameObject())) {
    if (o->CompareTag(Constants::TAG_OBJECT_MOVABLE))
      props.push_back(o);
    else if (o->CompareTag(Constants::TAG_OBJECT_CHARACTER))
      characters.push_back(o);
  }

  // Characters go before props: a prop already restored into a hand would be carried along if its
  // character moved afterwards.
  for (engine::SceneObject* object : characters) {
    auto* character = object->GetComponent<CharacterBehaviour>();
    if (!character) {
      engine::Log::Warning("restore: character \"", object->Path(), "\" has no CharacterBehaviour; left as it is");
      continue;
    }
    const std::string& id = character->GenerateCharacterObjectId();
    // An object that lost its identity to an earlier one would take that one's record.
    if (container->characterObjectsDictionary.Find(id) != object) continue;
    CharacterModel* record = FindRecord(*savedCharacterObjectModelsListInsideLayer, id);
    if (!record) continue;
    if (std::string why = Nonsense(*record); !why.empty()) {
      KeepAsBuilt(*object, why, *record, *character, &CharacterBehaviour::GenerateCharacterModelOnFirstSetUp);
      continue;
    }

    bool handled = false;
    engine::SceneObject* parent = MapParent(*container, *object, record->CurrentParentType, record->CurrentParentId, handled);
    if (!handled) parent = object->parent();  // a character: no change of parent
    // The saved place belongs with the saved parent, so without that parent position and scale are
    // not applied either.
    if (!parent) continue;
    if (std::string why = Circular(*object, *parent); !why.empty()) {
      KeepAsBuilt(*object, why, *record, *character, &CharacterBehaviour::GenerateCharacterModelOnFirstSetUp);
      continue;
    }
    // The holder is marked as taken only after the record has passed its checks, so a refused
    // record does not block it.
    if (record->CurrentParentType == ParentType::UNMOVABLE_OBJECT) {
      auto* holder = parent->GetComponent<UnmovableObjectBehaviour>();
      if (holder && holder->unmovableObjectType == UnmovableObjectType::CHARACTER_HOLDER)
        holder->isHolderAvailable = false;
    }
    // Hanging the object under a new parent keeps its world placement by rewriting its local
    // values, so the saved position and scale must be applied after it.
    Rehang(*object, *parent);
    RestorePosition(*object, record->CurrentPosition);
    RestoreScale(*object, record->CurrentScale);
  }

  for (engine::SceneObject* object : props) {
    // A prop that is already off, such as one switched off below as deleted, is passed over.
    if (!object->activeSelf()) continue;
    auto* prop = object->GetComponent<MovableObjectBehaviour>();
    if (!prop) {
      engine::Log::Warning("restore: prop \"", object->Path(), "\" has no MovableObjectBehaviour; left as it is");
      continue;
    }
    const std::string& id = prop->GenerateMovableObjectId();
    if (container->movableObjectsDictionary.Find(id) != object) continue;
    MovableModel* record = FindRecord(*savedMovableObjectModelsListInsideLayer, id);
    if (!record) continue;
    if (std::string why = Nonsense(*record); !why.empty()) {
      KeepAsBuilt(*object, why, *record, *prop, &MovableObjectBehaviour::GenerateMovableModelOnFirstSetUp);
      continue;
    }
    // A deleted prop is switched off, not destroyed, and its record keeps the mark, so a later
    // restore hides it again. Its parent no longer matters and is not looked up.
    if (record->IsDeleted) {
      object->SetActive(false);
      continue;
    }

    bool handled = false;
    engine::SceneObject* parent = MapParent(*container, *object, record->CurrentParentType, record->CurrentParentId, handled);
    // For a prop, the one kind MapParent leaves open is a character, which means the prop was
    // saved in a hand.
    const bool inHand = !handled;
    if (inHand) {
      engine::SceneObject* owner = Lookup(container->characterObjectsDictionary, record->CurrentParentId);
      auto* character = owner ? owner->GetComponent<CharacterBehaviour>() : nullptr;
      if (!character) {
        MissingParent(*object, "the character", record->CurrentParentId);
        continue;
      }
      // The record names the character, but the prop hangs under one of its hands. With BOTH there
      // is no single hand to choose, so the prop keeps the parent it has now.
      if (record->HandType == HandType::LEFTHAND)
        parent = character->leftHand;
      else if (record->HandType == HandType::RIGHTHAND)
        parent = character->rightHand;
      else
        parent = object->parent();
      if (!parent)
        engine::Log::Warning("restore: \"", object->Path(), "\" was saved in a hand of \"", owner->Path(),
                             "\", which has no such hand; the object stays where the scene put it");
    }
    if (!parent) continue;
    std::string why = Circular(*object, *parent);
    // BOTH is left out because `parent` is then the prop's present parent, not a hand that can
    // hold only one prop.
    if (why.empty() && inHand && record->HandType != HandType::BOTH) {
      if (const engine::SceneObject* held = HeldToStay(*parent, *object, *savedMovableObjectModelsListInsideLayer, *record))
        why = "puts it in \"" + parent->Path() + "\", which holds \"" + held->name + "\"; a hand holds one prop";
    }
    if (!why.empty()) {
      KeepAsBuilt(*object, why, *record, *prop, &MovableObjectBehaviour::GenerateMovableModelOnFirstSetUp);
      continue;
    }
    // This waits until the checks are over, so a refused record does not touch the prop's body.
    if (inHand) prop->SetRigidbodyKinematic();
    Rehang(*object, *parent);
    if (record->CurrentParentType == ParentType::UNMOVABLE_OBJECT) prop->SetMaskInteraction();

    RestorePosition(*object, record->CurrentPosition);
    RestoreRotation(*object, record->CurrentRotation);
    RestoreScale(*object, record->CurrentScale);
    prop->SetTMPColorOnStart();

    if (record->MovementType == MovementType::LIMITED_POSITION) {
      if (prop->movableObjectType == MovableObjectType::STAMP) {
        // The stamp's collider is on only while it is saved under its default parent: with default
        // "a", a current parent "a" gives true and "b" gives false.
        prop->ChangeColliderActivity(record->CurrentParentId == record->DefaultParentId);
      } else if (prop->movableObjectType == MovableObjectType::SEPERATION_BALL) {
        // A ball saved at its default position keeps its sorting order; one saved elsewhere gets
        // the target order. With the default at x = 2, a saved x of 5 sets it and a fully equal
        // position does not.
        if (!(record->CurrentPosition == record->DefaultPosition))
          prop->SetSortingOrder(Constants::SEPERATION_BALL_SORTING_ORDER_TARGET);
      }
    }
  }
}

}  // namespace game
