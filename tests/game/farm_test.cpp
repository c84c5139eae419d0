// The farm in the rooms test scene: the goat's walk, patrol and jumps, the trough's tuft
// held to the goat's head, and the milk and water drinks.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "game/saved/player_prefs_utils.h"
#include "game/rooms/farm/aquarius_behaviour.h"
#include "game/rooms/farm/carafe_behaviour.h"
#include "game/rooms/farm/glass_behaviour.h"
#include "game/rooms/farm/goat_behaviour.h"
#include "game/rooms/farm/troug_controller.h"
#include "game/rooms/farm/weed_behaviour.h"
#include "rooms_fixture.h"

namespace {

using namespace rooms_test;
using game::AquariusBehaviour;
using game::CarafeBehaviour;
using game::GlassBehaviour;
using game::GoatBehaviour;
using game::PlayerPrefsUtils;

class FarmTest : public ::testing::Test {
 protected:
  void SetUp() override { world.Start(); }
  GoatBehaviour* Goat() const { return world.Get<GoatBehaviour>("Goat"); }
  Animator* GoatAnimator() const { return world.Get<Animator>("GoatRigging"); }
  float GoatX() const { return world.Find("Goat")->position().x; }
  RoomsWorld world;
};

TEST_F(FarmTest, TheGoatWalksToItsFarTurnThenPatrolsBetweenTheTwo) {
  // The markers stand at 20 and 32 in the floor (lined up with the screen, the row moves).
  const float x0 = world.Find("GoatStart")->position().x;
  EXPECT_FLOAT_EQ(x0, world.Find("Layer1")->TransformPoint({20, 0, 0}).x);
  EXPECT_FLOAT_EQ(Goat()->directionPositions[0], x0);
  EXPECT_FLOAT_EQ(Goat()->directionPositions[1], x0 + 10);  // the end marker, less 2
  // From the start marker to the far turn at 1.5 units a second: 6.67 s.
  world.Seconds(6.3f);  // and the start's 10 frames
  EXPECT_NEAR(GoatX(), x0 + 1.5f * (6.3f + 10 * kFrame), 0.05f);
  EXPECT_GT(world.Find("Goat")->localScale().x, 0);
  world.Seconds(0.4f);
  EXPECT_LT(world.Find("Goat")->localScale().x, 0);  // mirrored to walk back
  // Each leg of the patrol takes 10 / 1.5 s too, and stays between the turns.
  float least = 1e9f, most = -1e9f;
  for (int i = 0; i < 800; ++i) {
    world.Frame();
    least = std::min(least, GoatX());
    most = std::max(most, GoatX());
  }
  EXPECT_NEAR(least, x0, 0.05f);
  EXPECT_NEAR(most, x0 + 10, 0.05f);
}

TEST_F(FarmTest, TheGoatJumpsOnceOnPatrolLegsTwoFiveAndEightAtItsArmedSpot) {
  world.Seconds(6.7f);  // the first walk
  const float x0 = Goat()->directionPositions[0];
  const float leg = 10 / 1.5f;
  std::vector<int> jumpsPerLeg;
  for (int l = 1; l <= 9; ++l) {
    const int before = world.Plays("bleat");
    world.Seconds(leg);
    jumpsPerLeg.push_back(world.Plays("bleat") - before);
    if (l == 1 || l == 4 || l == 7) {
      SCOPED_TRACE(l);
      EXPECT_GE(Goat()->randomJumpPosX, x0 + 2);
      EXPECT_LE(Goat()->randomJumpPosX, x0 + 8);
    }
  }
  EXPECT_EQ(jumpsPerLeg, (std::vector<int>{0, 1, 0, 0, 1, 0, 0, 1, 0}));
}

TEST_F(FarmTest, EveryPhaseOfATouchOnTheGoatSetsTheJump) {
  for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                           TouchPhase::Canceled}) {
    SCOPED_TRACE(TouchPhaseName(phase));
    GoatAnimator()->ResetTrigger("TRIGGER_GOAT_JUMP");
    Touch t;
    t.phase = phase;
    Goat()->OnTouched(t, world.Find("GoatRigging"));
    EXPECT_TRUE(GoatAnimator()->GetBool("TRIGGER_GOAT_JUMP"));
  }
}

// The trough and its tuft, with the goat waiting or walking.
class TroughTest : public FarmTest {
 protected:
  game::TrougController* Trough() const { return world.Get<game::TrougController>("Trough"); }
  SceneObject* Tuft() const { return world.Find("Weed"); }
  Touch At(int finger, TouchPhase phase, Vector3 world) const {
    Touch t;
    t.fingerId = finger;
    t.phase = phase;
    const Vector3 s = Camera::main()->WorldToScreenPoint(world);
    t.position = {s.x, s.y};
    return t;
  }
  // The finger on the trough goes to the world point `to`.
  void MoveTo(int finger, Vector3 to) {
    Trough()->OnTouched(At(finger, TouchPhase::Moved, to), world.Find("Trough"));
    world.Frame(3);
  }
  Vector3 Head() const { return world.Find("goatKafa")->position(); }
  bool GoatWaits() {
    const float x = GoatX();
    world.Frame(10);
    return std::abs(GoatX() - x) < 1e-4f && GoatAnimator()->GetBool("BOOL_GOAT_IDLE");
  }
};

TEST_F(TroughTest, ATuftHeldToTheGoatsHeadStopsItMovedAwayRestartsItLetGoThereIsEaten) {
  world.Seconds(2);
  ASSERT_FALSE(Tuft()->activeSelf());
  Trough()->OnTouched(At(1, TouchPhase::Began, world.Find("Trough")->position()), world.Find("Trough"));
  EXPECT_TRUE(Tuft()->activeSelf());
  EXPECT_TRUE(Trough()->isOpenWeed);
  EXPECT_EQ(Tuft()->tag, "TAG_OBJECT_MOVING");
  world.Frame();
  EXPECT_EQ(world.Plays("grass"), 1);

  MoveTo(1, Head());
  EXPECT_NEAR(Tuft()->position().x, Head().x, 0.05f);
  EXPECT_TRUE(GoatWaits());
  MoveTo(1, Head() + Vector3(0, 4, 0));
  EXPECT_FALSE(GoatWaits());
  MoveTo(1, Head());
  EXPECT_TRUE(GoatWaits());

  Trough()->OnTouched(At(1, TouchPhase::Ended, Head()), world.Find("Trough"));
  EXPECT_FALSE(Tuft()->activeSelf());  // eaten at once
  EXPECT_FALSE(Trough()->isOpenWeed);
  world.Frame();
  EXPECT_TRUE(GoatAnimator()->IsInState("Eat"));
  EXPECT_TRUE(GoatWaits());  // while it chews
  world.Seconds(1.2f);       // the clip's end walks it on
  EXPECT_FALSE(GoatWaits());

  // The next tuft, let go far from the goat, is not eaten: it goes home and hides.
  Trough()->OnTouched(At(2, TouchPhase::Began, world.Find("Trough")->position()), world.Find("Trough"));
  EXPECT_TRUE(Tuft()->activeSelf());
  MoveTo(2, world.Find("Trough")->position() + Vector3(-6, 3, 0));
  Trough()->OnTouched(At(2, TouchPhase::Ended, Tuft()->position()), world.Find("Trough"));
  world.Frame();
  EXPECT_FALSE(GoatAnimator()->IsInState("Eat"));
  EXPECT_TRUE(Tuft()->activeSelf());  // gliding home
  world.Seconds(0.6f);
  EXPECT_FALSE(Tuft()->activeSelf());
  EXPECT_EQ(Tuft()->localPosition(), Vector3::zero());
  EXPECT_EQ(Tuft()->parent(), world.Find("WeedPlace"));
}

TEST_F(TroughTest, OnlyTheFingerThatPulledTheTuftMovesOrReleasesIt) {
  const Vector3 trough = world.Find("Trough")->position();
  Trough()->OnTouched(At(1, TouchPhase::Began, trough), world.Find("Trough"));
  MoveTo(1, trough + Vector3(0, 2, 0));
  const Vector3 held = Tuft()->position();
  struct Case {
    const char* what;
    int finger;
    TouchPhase phase;
  } cases[] = {
      {"a second finger comes down", 2, TouchPhase::Began},
      {"a second finger moves", 2, TouchPhase::Moved},
      {"a second finger lifts", 2, TouchPhase::Ended},
      {"the first finger rests", 1, TouchPhase::Stationary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Trough()->OnTouched(At(c.finger, c.phase, trough + Vector3(3, 3, 0)), world.Find("Trough"));
    world.Frame();
    EXPECT_TRUE(Trough()->isOpenWeed);
    EXPECT_EQ(Tuft()->tag, "TAG_OBJECT_MOVING");
    EXPECT_NEAR(Tuft()->position().x, held.x, 1e-3f);
  }
}

TEST_F(TroughTest, ACancelledPullingFingerLetsTheTuftGoHomeAsALiftDoes) {
  const Vector3 trough = world.Find("Trough")->position();
  for (int pull = 1; pull <= 2; ++pull) {  // and the next finger pulls it out again
    SCOPED_TRACE(pull);
    Trough()->OnTouched(At(pull, TouchPhase::Began, trough), world.Find("Trough"));
    ASSERT_TRUE(Trough()->isOpenWeed);
    MoveTo(pull, trough + Vector3(-6, 3, 0));
    Trough()->OnTouched(At(pull, TouchPhase::Canceled, Tuft()->position()), world.Find("Trough"));
    EXPECT_FALSE(Trough()->isOpenWeed);
    EXPECT_EQ(Tuft()->tag, "TAG_OBJECT_MOVABLE");
    world.Seconds(0.6f);
    EXPECT_FALSE(Tuft()->activeSelf());
    EXPECT_EQ(Tuft()->parent(), world.Find("WeedPlace"));
    EXPECT_EQ(Tuft()->localPosition(), Vector3::zero());
  }
}

// The drinks table: the container, the carafes and the glasses.
class DrinksTest : public FarmTest {
 protected:
  CarafeBehaviour* MilkCarafe() const { return world.Get<CarafeBehaviour>("CarafeMilk"); }
  GlassBehaviour* Glass(const std::string& name) const { return world.Get<GlassBehaviour>(name); }
  AquariusBehaviour* Container() const { return world.Get<AquariusBehaviour>("Milk"); }
  Vector3 Over(const std::string& name) const { return world.Find(name)->position(); }
  // A finger carries `what` onto `onto` and away again, still holding it.
  void Touch(const std::string& what, const std::string& onto) {
    world.Carry(what, Over(onto) + Vector3(0, 6, 0));  // out of any contact it rests in
    world.Carry(what, Over(onto));
    world.Carry(what, Over(onto) + Vector3(0, 6, 0));
  }
  // A full glass carried to the kid's head and away.
  void Drink(const std::string& glass) {
    world.Carry(glass, Over("kafa"));
    world.Carry(glass, Over("kafa") + Vector3(0, 5, 0));
  }
  int SavedMilkState() const { return PlayerPrefs::GetInt("CarafeStates", -1); }
};

TEST_F(DrinksTest, AFullMilkCarafeFillsFourGlassesThenRefusesUntilTheContainerRefillsIt) {
  EXPECT_EQ(MilkCarafe()->carafeState, 0);  // a fresh world: full
  for (int glass = 1; glass <= 4; ++glass) {
    SCOPED_TRACE(glass);
    Touch("CarafeMilk", "GlassMilk");
    EXPECT_TRUE(Glass("GlassMilk")->isFull);
    EXPECT_EQ(MilkCarafe()->carafeState, glass);
    EXPECT_EQ(SavedMilkState(), glass);
    Drink("GlassMilk");
    EXPECT_FALSE(Glass("GlassMilk")->isFull);
  }
  Touch("CarafeMilk", "GlassMilk");
  EXPECT_FALSE(Glass("GlassMilk")->isFull);
  EXPECT_EQ(MilkCarafe()->carafeState, 4);
  world.Get<game::MovableObjectBehaviour>("CarafeMilk")->OnReleased();
  world.Seconds(1.5f);  // it lands on the floor

  // The container, carried to the goat, makes it wait; let go there it fills.
  world.Carry("Aquarius", world.Find("GoatRigging")->position());
  EXPECT_TRUE(GoatAnimator()->GetBool("BOOL_GOAT_IDLE"));
  world.Get<game::MovableObjectBehaviour>("Aquarius")->OnReleased();
  EXPECT_TRUE(Container()->isFull);
  EXPECT_TRUE(PlayerPrefsUtils::IS_AQUARIUS_FULL());
  world.Seconds(1.5f);
  world.Carry("Aquarius", world.Find("Goat")->position() + Vector3(0, 8, 0));
  EXPECT_FALSE(GoatAnimator()->GetBool("BOOL_GOAT_IDLE"));  // taken away, the goat walks on

  Touch("Aquarius", "CarafeMilk");
  EXPECT_EQ(MilkCarafe()->carafeState, 0);
  EXPECT_EQ(SavedMilkState(), 0);
  EXPECT_FALSE(Container()->isFull);
  EXPECT_FALSE(PlayerPrefsUtils::IS_AQUARIUS_FULL());
  Touch("CarafeMilk", "GlassMilk");
  EXPECT_TRUE(Glass("GlassMilk")->isFull);
}

TEST_F(DrinksTest, OnlyACarriedCarafePoursAndOnlyARestingEmptyOneIsRefilled) {
  // The glass brought to the resting carafe.
  Touch("GlassMilk", "CarafeMilk");
  EXPECT_FALSE(Glass("GlassMilk")->isFull);
  EXPECT_EQ(MilkCarafe()->carafeState, 0);
  // The water carafe never fills the milk glass; either carafe fills the water glass.
  Touch("CarafeWater", "GlassMilk");
  EXPECT_FALSE(Glass("GlassMilk")->isFull);
  Touch("CarafeMilk", "GlassWater");
  EXPECT_TRUE(Glass("GlassWater")->isFull);
  EXPECT_EQ(MilkCarafe()->carafeState, 0);  // the water glass costs the milk carafe nothing
  Drink("GlassWater");
  Touch("CarafeWater", "GlassWater");
  EXPECT_TRUE(Glass("GlassWater")->isFull);

  // An empty carafe in a finger is not refilled; the container pours even unfilled.
  PlayerPrefs::SetInt("CarafeStates", 4);
  world.Start();
  ASSERT_EQ(MilkCarafe()->carafeState, 4);
  ASSERT_FALSE(Container()->isFull);
  world.Carry("CarafeMilk", Over("Aquarius"));
  EXPECT_EQ(MilkCarafe()->carafeState, 4);
  world.Get<game::MovableObjectBehaviour>("CarafeMilk")->OnReleased();
  world.Seconds(1.5f);
  Touch("Aquarius", "CarafeMilk");
  EXPECT_EQ(MilkCarafe()->carafeState, 0);
}

TEST_F(DrinksTest, ARestartKeepsAFullWaterGlassAndEmptiesAFullMilkGlass) {
  Touch("CarafeWater", "GlassWater");
  Touch("CarafeMilk", "GlassMilk");
  ASSERT_TRUE(PlayerPrefsUtils::IS_GLASS_FULL());
  world.Start();
  EXPECT_TRUE(Glass("GlassWater")->isFull);
  EXPECT_FALSE(Glass("GlassMilk")->isFull);
  EXPECT_EQ(MilkCarafe()->carafeState, 1);

  // Drinking the milk glass clears the water glass's saved flag too.
  Touch("CarafeMilk", "GlassMilk");
  Drink("GlassMilk");
  EXPECT_FALSE(PlayerPrefsUtils::IS_GLASS_FULL());
  EXPECT_TRUE(Glass("GlassWater")->isFull);
}

TEST_F(DrinksTest, AGlassDrunkAtAHeadOpensTheMouthUntilItLeaves) {
  Animator* kid = world.Get<Animator>("Kid");
  Touch("CarafeWater", "GlassWater");
  world.Carry("GlassWater", Over("kafa"));
  EXPECT_FALSE(Glass("GlassWater")->isFull);
  EXPECT_TRUE(kid->GetBool("BOOL_MOUTH_IS_COLLIDE"));
  EXPECT_TRUE(kid->IsInState("EatOpen"));
  world.Frame();
  EXPECT_EQ(world.Plays("gulp"), 1);
  world.Carry("GlassWater", Over("kafa") + Vector3(0, 5, 0));
  EXPECT_FALSE(kid->GetBool("BOOL_MOUTH_IS_COLLIDE"));
  world.Frame();
  EXPECT_TRUE(kid->IsInState("Idle"));
  // An empty glass at the head is not drunk again.
  world.Carry("GlassWater", Over("kafa"));
  EXPECT_FALSE(kid->GetBool("BOOL_MOUTH_IS_COLLIDE"));
}

TEST_F(DrinksTest, ASavedMilkLevelOutOfRangeGivesAFullCarafe) {
  struct Case {
    int saved, state;
  } cases[] = {{3, 3}, {4, 4}, {9, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    PlayerPrefs::SetInt("CarafeStates", c.saved);
    world.Start();
    EXPECT_EQ(MilkCarafe()->carafeState, c.state);
    EXPECT_TRUE(MilkCarafe()->carafeAnimator->GetBool("TRIGGER_CARAFE_EMPTY" + std::to_string(c.state)));
  }
}

TEST_F(DrinksTest, TheSavedContainerComesBackFull) {
  PlayerPrefsUtils::SetIS_AQUARIUS_FULL(true);
  world.Start();
  EXPECT_TRUE(Container()->isFull);
}

}  // namespace
