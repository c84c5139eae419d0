// Fixtures: front-to-back order on a surface, the free slot of a container,
// holders taken and freed, and the fixed positions of limited-position props.
// Small hand-built scenes: only transforms and colliders matter here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider2d.h"
#include "game/props/movable_object_behaviour.h"
#include "game/world/unmovable_object_behaviour.h"

using namespace game;
using engine::SceneObject;
using engine::Vector3;

namespace {

class FixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetCapture(true);
    fixtureObject = scene.CreateObject("Table");
    fixture = fixtureObject->AddComponent<UnmovableObjectBehaviour>();
  }
  void TearDown() override { engine::Log::SetCapture(false); }

  // A prop on the fixture whose first child's collider has its bottom edge at
  // world y `bottom` (the fixture sits at the origin).
  SceneObject* AddProp(const std::string& name, float bottom, MovementType type = MovementType::UNLIMITED) {
    SceneObject* p = scene.CreateObject(name, fixtureObject);
    p->AddComponent<MovableObjectBehaviour>()->movementType = type;
    SceneObject* body = scene.CreateObject(name + "Sensor", p);
    body->SetPosition({0, bottom + 0.5f, 0});
    body->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
    return p;
  }
  std::vector<std::string> ChildNames() const {
    std::vector<std::string> out;
    for (const auto& c : fixtureObject->children()) out.push_back(c->name);
    return out;
  }
  SceneObject* AddSlot(const std::string& name, Vector3 at, bool taken = false) {
    SceneObject* s = scene.CreateObject(name, fixtureObject);
    s->SetPosition(at);
    if (taken) scene.CreateObject(name + "Pencil", s);
    return s;
  }

  engine::Scene scene{"Fixtures"};
  SceneObject* fixtureObject = nullptr;
  UnmovableObjectBehaviour* fixture = nullptr;
};

TEST_F(FixtureTest, SortChildrenPutsHigherBottomEdgesFirstAndSkipsNonFreeProps) {
  AddProp("Low", 0.5f);
  AddProp("High", 2.0f);
  AddProp("Fixed", 3.0f, MovementType::LIMITED_POSITION);
  AddProp("Mid", 1.0f);
  SceneObject* hidden = AddProp("Hidden", 4.0f);
  hidden->SetActive(false);
  fixture->SortChildren();
  // The sorted props take indexes 0.. in order; the others are pushed behind them.
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"High", "Mid", "Low", "Fixed", "Hidden"}));
}

// A prop arriving on a surface holding props at 2.0 and 1.0 (re-parenting put it last).
TEST_F(FixtureTest, OnObjectPlacedInsertsTheArrivingPropByItsBottomEdge) {
  struct Case {
    float bottom;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {1.5f, {"A", "New", "C"}},  // between the two
      {2.5f, {"New", "A", "C"}},  // above the first: first sibling
      {0.5f, {"A", "C", "New"}},  // below the last: stays last
      {2.0f, {"A", "C", "New"}},  // equal to an edge matches no pair: stays last
  };
  for (const Case& c : cases) {
    SetUp();
    AddProp("A", 2.0f);
    AddProp("C", 1.0f);
    SceneObject* arriving = AddProp("New", c.bottom);
    fixture->OnObjectPlaced(arriving->AddComponent<engine::BoxCollider2D>());
    EXPECT_EQ(ChildNames(), c.expected) << "bottom edge " << c.bottom;
  }
}

TEST_F(FixtureTest, OnObjectPlacedLeavesAPropInASlotAndAMissingColliderAlone) {
  AddProp("A", 2.0f);
  SceneObject* slot = AddSlot("Slot", {0, 0, 0});
  SceneObject* inSlot = scene.CreateObject("Pencil", slot);
  auto* collider = inSlot->AddComponent<engine::BoxCollider2D>();
  fixture->OnObjectPlaced(collider);
  fixture->OnObjectPlaced(nullptr);
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"A", "Slot"}));
}

TEST_F(FixtureTest, ReturnAvailableSlotGivesTheNearestFreeSlotAndTiesGoToTheLater) {
  struct Case {
    const char* what;
    std::vector<bool> taken;  // slots at x = 0, 2, 4
    Vector3 point;
    const char* expected;  // null: none
  };
  const Case cases[] = {
      {"nearest of all free", {false, false, false}, {3.9f, 0, 0}, "S2"},
      {"tie between 0 and 2 goes to 2", {false, false, false}, {1, 0, 0}, "S1"},
      {"tie between 2 and 4 goes to 4", {false, false, false}, {3, 0, 0}, "S2"},
      {"the nearest is taken", {false, true, false}, {2.1f, 0, 0}, "S2"},
      {"the search starts at the first free slot", {true, false, false}, {-5, 0, 0}, "S1"},
      {"every slot taken", {true, true, true}, {2, 0, 0}, nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    for (int i = 0; i < 3; ++i) AddSlot("S" + std::to_string(i), {2.0f * i, 0, 0}, c.taken[i]);
    SceneObject* slot = fixture->ReturnAvailableSlot(c.point);
    if (c.expected) {
      ASSERT_NE(slot, nullptr) << c.what;
      EXPECT_EQ(slot->name, c.expected) << c.what;
    } else {
      EXPECT_EQ(slot, nullptr) << c.what;
    }
    EXPECT_EQ(fixture->HasAvailableSlot(), c.expected != nullptr) << c.what;
  }
}

TEST_F(FixtureTest, ReturnAvailableSlotOnAFixtureWithoutChildrenIsNone) {
  EXPECT_EQ(fixture->ReturnAvailableSlot({0, 0, 0}), nullptr);
  EXPECT_FALSE(fixture->HasAvailableSlot());
}

TEST_F(FixtureTest, HoldersAreTakenAndFreedByName) {
  struct Case {
    const char* name;
    bool afterPlaced, afterRemoved;
  };
  const Case cases[] = {
      {"Chair", false, true},
      {"BalanceBoard", true, true},         // rides that take any number of characters
      {"SlidesBackLayer", true, true},
      {"SeesawCharacterSlot", true, true},
      {"SwingCord", false, false},          // freed by the ride once the swing is at rest
      {"BalanceBoard2", false, true},       // the names are matched exactly
      {"BateriMusicSeat", false, true},
  };
  for (const Case& c : cases) {
    SetUp();
    fixtureObject->name = c.name;
    SceneObject* child = scene.CreateObject("Child");
    auto* collider = child->AddComponent<engine::BoxCollider2D>();
    fixture->OnCharacterPlaced(collider);
    EXPECT_EQ(fixture->isHolderAvailable, c.afterPlaced) << c.name;
    fixture->OnCharacterRemoved(collider);
    EXPECT_EQ(fixture->isHolderAvailable, c.afterRemoved) << c.name;
  }
}

class LimitedPositionTest : public FixtureTest {
 protected:
  void SetUp() override {
    FixtureTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      beads[i] = scene.CreateObject("Bead" + std::to_string(i), fixtureObject);
      beads[i]->SetLocalPosition({static_cast<float>(i), 0, 0});
      LimitedMovementStruct e;
      e.Transform = beads[i];
      e.Position = {static_cast<float>(i), 0, 0};
      e.SecondPosition = {static_cast<float>(i) + 5, 0, 0};
      fixture->limitedMovementObjectsAvaliablePositionArray.push_back(e);
    }
  }
  SceneObject* beads[3] = {};
};

TEST_F(LimitedPositionTest, EntriesAreFoundByTheirPropAndChangedInPlace) {
  LimitedMovementStruct e = fixture->GetLimitedMovementStructForGivenTransform(beads[1]);
  ASSERT_EQ(e.Transform, beads[1]);
  EXPECT_FLOAT_EQ(e.SecondPosition.x, 6);

  fixture->SetLimitedMovementStructAvailability(e, true);
  EXPECT_FALSE(e.isSettled);  // the caller's copy stays
  EXPECT_TRUE(fixture->GetLimitedMovementStructForGivenTransform(beads[1]).isSettled);
  EXPECT_FALSE(fixture->GetLimitedMovementStructForGivenTransform(beads[0]).isSettled);
  fixture->SetLimitedMovementStructAvailability(e, false);
  EXPECT_FALSE(fixture->GetLimitedMovementStructForGivenTransform(beads[1]).isSettled);

  // A prop without an entry: the empty entry, and nothing changes.
  SceneObject* stranger = scene.CreateObject("Stranger");
  LimitedMovementStruct none = fixture->GetLimitedMovementStructForGivenTransform(stranger);
  EXPECT_EQ(none.Transform, nullptr);
  EXPECT_EQ(none.targetParent, nullptr);
  EXPECT_FALSE(none.isSettled);
  fixture->SetLimitedMovementStructAvailability(none, true);
  for (const auto& entry : fixture->limitedMovementObjectsAvaliablePositionArray) EXPECT_FALSE(entry.isSettled);
}

TEST_F(LimitedPositionTest, APositionIsFreeUnlessAnotherPropStandsCloserThanOne) {
  struct Case {
    const char* what;
    int asking;
    Vector3 position;
    bool available;
  };
  const Case cases[] = {
      {"on its own place: its own entry is ignored", 0, {0, 0, 0}, true},
      {"0.99 from another bead", 0, {1.99f, 0, 0}, false},
      {"exactly 1.0 from the nearest other bead", 0, {3, 0, 0}, true},
      {"far from all", 1, {10, 0, 0}, true},
      {"distance over z counts", 0, {2, 0, 0.99f}, false},
      {"distance over z counts, far enough", 0, {2, 0, 1.0f}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fixture->IsLimitedMovementSlotAvailable(beads[c.asking], c.position), c.available) << c.what;
}

}  // namespace
