// The painting easel and its paper wraps in the rooms test scene: colouring, the tear,
// the roll, wraps from the pool or recycled, the painting bin, and what a restart shows.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/random.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_renderer.h"
#include "game/characters/character_hand_behaviour.h"
#include "game/saved/player_prefs_utils.h"
#include "game/models/painting_part.h"
#include "game/rooms/painting_studio/painting_container_controller.h"
#include "game/rooms/painting_studio/paper_wrap_behaviour.h"
#include "rooms_fixture.h"

namespace {

using namespace rooms_test;
using game::PaintingContainerController;
using game::PaintingModel;
using game::PlayerPrefsUtils;

// Every test begins with a started room, and calling world.Start() again plays a restart on the
// same saved data. The helpers look up the easel and the objects anew on each call, so they hold
// good after such a restart; a pointer a test keeps itself does not.
class PaintingStudioTest : public ::testing::Test {
 protected:
  void SetUp() override { world.Start(); }
  PaintingContainerController* Easel() const { return PaintingContainerController::Instance; }
  // The parts are the first children of a picture, so the child index is also the part's key in
  // the saved status.
  SceneObject* Part(int picture, int k) const {
    return world.Find("Picture" + std::to_string(picture))->GetChild(k);
  }
  // A finger lifts off the object (the easel acts only then), after an earlier phase that it ignores.
  void Tap(SceneObject* o) {
    Touch t;
    t.fingerId = 3;
    t.phase = TouchPhase::Began;
    Easel()->OnTouched(t, o);
    t.phase = TouchPhase::Ended;
    Easel()->OnTouched(t, o);
  }
  void TapCanvas() { Tap(world.Find("CanvasCollider")); }
  // Colours parts 0 to parts - 1. Passing fewer than the picture has leaves it incomplete, as
  // ColourAll(0, 4) does with the five parts of Picture0.
  void ColourAll(int picture, int parts) {
    for (int k = 0; k < parts; ++k) Tap(Part(picture, k));
  }
  static std::string SpriteOf(SceneObject* o) { return o->GetComponent<SpriteRenderer>()->sprite.name; }
  // True only when the line is visible and the canvas can be touched. A false result says that at
  // least one of the two is off, not that both are.
  bool TearShown() const {
    return world.Find("TearLine")->activeSelf() && world.Find("CanvasCollider")->GetComponent<Collider2D>()->enabled();
  }
  RoomsWorld world;
};

TEST_F(PaintingStudioTest, EachDistinctPartColoursOnceAndTheFifthShowsTheTearLine) {
  EXPECT_FALSE(TearShown());
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    // Checked before each part, so the line must stay hidden with 0 to 4 parts coloured and appear
    // only after the fifth.
    EXPECT_FALSE(TearShown());
    Touch began;
    began.phase = TouchPhase::Began;
    Easel()->OnTouched(began, Part(0, k));  // only the lift-off counts
    EXPECT_EQ(SpriteOf(Part(0, k)), "Picture0_" + std::to_string(k) + "_off");
    Tap(Part(0, k));
    EXPECT_EQ(SpriteOf(Part(0, k)), "Picture0_" + std::to_string(k) + "_on");
    // The part's status is in the store right after the tap, without a frame in between.
    EXPECT_TRUE(PlayerPrefsUtils::PAINTING_OBJECTS().PartsStatus.at(k));
  }
  EXPECT_TRUE(TearShown());
  EXPECT_TRUE(Easel()->CheckCompleted());

  // Tapping a coloured part again changes nothing, and nothing is saved.
  PlayerPrefsUtils::SetPAINTING_OBJECTS(PaintingModel{0, {{0, true}}});
  // The record just stored names one part, while the easel in memory has five. Any save by this
  // tap would overwrite it, so finding it unchanged shows that nothing was written.
  Tap(Part(0, 2));
  EXPECT_EQ(PlayerPrefsUtils::PAINTING_OBJECTS(), (PaintingModel{0, {{0, true}}}));
}

TEST_F(PaintingStudioTest, TheCanvasRefusesATearBeforeThePictureIsCompleteAndDuringARoll) {
  ColourAll(0, 4);
  // The touch goes straight to the easel, past the canvas collider, so the refusal has to come
  // from the easel's own check of the picture.
  TapCanvas();
  EXPECT_EQ(Easel()->paintingData.PaintingIndex, 0);
  EXPECT_FALSE(Easel()->isRolling);

  Tap(Part(0, 4));
  TapCanvas();
  ASSERT_TRUE(Easel()->isRolling);
  EXPECT_EQ(Easel()->paintingData.PaintingIndex, 1);
  // Picture1 has two parts, so it is complete here and only the running roll can refuse the next
  // tear.
  ColourAll(1, 2);  // the next picture is done before the roll ends
  TapCanvas();
  EXPECT_EQ(Easel()->paintingData.PaintingIndex, 1);
  world.Frame();
  // Three taps on the canvas but one sound: the two refused ones play nothing.
  EXPECT_EQ(world.Plays("paper"), 1);
}

TEST_F(PaintingStudioTest, ATearRollsTheSheetUpAndPutsTheNextPictureUpUncoloured) {
  ColourAll(0, 5);
  TapCanvas();
  SceneObject* roll = world.Find("Roll");
  SceneObject* fake = world.Find("FakeCanvas");
  EXPECT_TRUE(world.Find("Picture1")->activeSelf());
  // The next picture is saved at the moment of the tear, not at the end of the roll, with each of
  // its parts listed as uncoloured.
  EXPECT_EQ(PlayerPrefsUtils::PAINTING_OBJECTS(), (PaintingModel{1, {{0, false}, {1, false}}}));
  // While it rolls, the torn picture has sorting order 5, its parts show only inside the sheet's
  // mask, and their colliders are off so they take no touches. All of this is temporary; the order
  // and the mask setting are checked again after the roll.
  EXPECT_EQ(world.Find("Picture0")->GetComponent<SortingGroup>()->sortingOrder, 5);
  EXPECT_EQ(Part(0, 0)->GetComponent<SpriteRenderer>()->maskInteraction, SpriteMaskInteraction::VisibleInsideMask);
  EXPECT_FALSE(Part(0, 0)->GetComponent<Collider2D>()->enabled());

  // Thirty frames in, about halfway through the roll of roughly 1.06 s: the roll has left its
  // resting height of -4.02 and the fake canvas is shrinking.
  world.Seconds(0.5f);
  EXPECT_TRUE(roll->activeSelf());
  EXPECT_GT(roll->localPosition().y, -4.02f);
  EXPECT_LT(fake->localScale().y, 1.0f);
  EXPECT_NE(SpriteOf(roll), "r1");  // the frames turn on their own clock
  world.Seconds(0.7f);              // past 6 x 0.1767 s

  // 0.5 s and 0.7 s make 1.2 s, past the end of the roll. Roll, fake canvas, mask and parts must
  // all be back in their starting state, because the same objects serve again when the pictures
  // come round.
  EXPECT_FALSE(Easel()->isRolling);
  EXPECT_FALSE(roll->activeSelf());
  EXPECT_FLOAT_EQ(roll->localPosition().y, -4.02f);
  EXPECT_FALSE(fake->activeSelf());
  EXPECT_FLOAT_EQ(fake->localScale().y, 1.0f);
  EXPECT_FLOAT_EQ(world.Find("Picture0")->Find("SheetMask")->localScale().y, 1.0f);
  EXPECT_FALSE(world.Find("Picture0")->activeSelf());
  EXPECT_EQ(world.Find("Picture0")->GetComponent<SortingGroup>()->sortingOrder, 2);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(SpriteOf(Part(0, k)), "Picture0_" + std::to_string(k) + "_off");
  EXPECT_EQ(Part(0, 0)->GetComponent<SpriteRenderer>()->maskInteraction, SpriteMaskInteraction::None);
  EXPECT_FALSE(TearShown());
  EXPECT_EQ(SpriteOf(world.Find("Canvas")), "blank");
}

TEST_F(PaintingStudioTest, FromTheLastPictureATearGoesBackToTheFirstAndHidesTheLast) {
  PlayerPrefsUtils::SetPAINTING_OBJECTS(PaintingModel{2, {{0, true}}});
  // SetUp has already started the room, so a second start is needed for the easel to read the
  // record stored above.
  world.Start();
  EXPECT_TRUE(world.Find("Picture2")->activeSelf());
  EXPECT_FALSE(world.Find("Picture0")->activeSelf());
  // Part 0 alone completes this picture, so the tear line is there straight from the restored
  // state, without a tap.
  EXPECT_TRUE(TearShown());
  EXPECT_EQ(SpriteOf(Part(2, 0)), "Picture2_0_on");
  TapCanvas();
  EXPECT_TRUE(world.Find("Picture0")->activeSelf());
  world.Seconds(1.2f);
  EXPECT_FALSE(world.Find("Picture2")->activeSelf());
  EXPECT_EQ(SpriteOf(Part(2, 0)), "Picture2_0_off");
  // Index 2 is the last picture, so the step after it gives 0, not 3.
  EXPECT_EQ(Easel()->paintingData.PaintingIndex, 0);
}

TEST_F(PaintingStudioTest, ARestartShowsThePictureWithTheSamePartsColoured) {
  ColourAll(0, 5);
  TapCanvas();
  world.Seconds(1.2f);
  // Only the second of Picture1's two parts is coloured, so the restart has to restore the picture
  // and the right part, and the tear line must stay hidden.
  Tap(Part(1, 1));
  world.Start();
  EXPECT_TRUE(world.Find("Picture1")->activeSelf());
  EXPECT_FALSE(world.Find("Picture0")->activeSelf());
  EXPECT_EQ(SpriteOf(Part(1, 0)), "Picture1_0_off");
  EXPECT_EQ(SpriteOf(Part(1, 1)), "Picture1_1_on");
  EXPECT_FALSE(TearShown());
}

TEST_F(PaintingStudioTest, ASavedPictureTheEaselDoesNotHaveGivesTheFirstUncoloured) {
  // The pictures are 0 to 2, so these are the values just past either end.
  for (int index : {3, -1}) {
    SCOPED_TRACE(index);
    PlayerPrefsUtils::SetPAINTING_OBJECTS(PaintingModel{index, {{0, true}}});
    world.Start();
    EXPECT_TRUE(world.Find("Picture0")->activeSelf());
    // The saved colouring belonged to the unknown picture, so its coloured part 0 must not carry
    // over to Picture0.
    EXPECT_EQ(Easel()->paintingData, (PaintingModel{0, {{0, false}, {1, false}, {2, false}, {3, false}, {4, false}}}));
  }
}

// Tears the picture on the easel (every part coloured first) and waits out the roll.
class WrapsTest : public PaintingStudioTest {
 protected:
  void TearCurrent() {
    const int index = Easel()->paintingData.PaintingIndex;
    // The last child is not a part to colour, hence the count less one.
    ColourAll(index, world.Find("Picture" + std::to_string(index))->childCount() - 1);
    TapCanvas();
    // Waits past the end of the roll, since a tear during a roll is refused and a second call
    // would then do nothing.
    world.Seconds(1.2f);
  }
  // Keeps the easel's own order, oldest wrap first, which is the order in which wraps are
  // recycled.
  std::vector<std::string> Out() const {
    std::vector<std::string> names;
    for (SceneObject* o : Easel()->activePaperWraps) names.push_back(o->name);
    return names;
  }
};

TEST_F(WrapsTest, ATearDropsTheFirstWrapOfThePoolNearItsPlaceAndItLandsAsAProp) {
  SceneObject* a = world.Find("WrapA");
  // Taken before the tear, because the wrap leaves this place when it drops.
  const Vector3 from = a->position();
  TearCurrent();
  EXPECT_EQ(Out(), std::vector<std::string>{"WrapA"});
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(a->parent(), nullptr);
  // The sideways offset runs from -100/30, about -3.33, to 99/30, which is 3.3; the small margin
  // is for float rounding. Height is not checked, as the wrap falls.
  EXPECT_GE(a->position().x, from.x - 100.0f / 30 - 1e-4f);
  EXPECT_LE(a->position().x, from.x + 99.0f / 30 + 1e-4f);
  world.Seconds(2);
  auto* prop = world.Get<game::MovableObjectBehaviour>("WrapA");
  EXPECT_TRUE(prop->isSettled);
  // In the air the wrap has no parent; once landed it belongs to the floor layer like any other
  // prop.
  EXPECT_EQ(a->parent(), world.Find("Layer1"));
}

TEST_F(WrapsTest, NewWrapsStartTheirFallWithinTheirReachOfThePool) {
  // Over many seeds every start lies between 100/30 left and 99/30 right of the pool's wrap.
  float least = 1e9f, most = -1e9f;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    // Clearing the saves before the start puts WrapA back in the pool as its first wrap, so each
    // seed measures the same wrap from the same place.
    PlayerPrefsUtils::ResetAllSavings();
    world.Start();
    const float from = world.Find("WrapA")->position().x;
    // Seeded after the start, so random numbers drawn while the room loads do not shift the ones
    // the tear uses.
    Random::InitState(seed);
    TearCurrent();
    const float offset = world.Find("WrapA")->position().x - from;
    least = std::min(least, offset);
    most = std::max(most, offset);
  }
  EXPECT_GE(least, -100.0f / 30 - 1e-4f);
  EXPECT_LE(most, 99.0f / 30 + 1e-4f);
  EXPECT_LT(least, 0);  // both ways
  EXPECT_GT(most, 0);
}

TEST_F(WrapsTest, AnEmptyPoolRecyclesTheOldestWrapOutOfTheHandThatHoldsIt) {
  TearCurrent();
  TearCurrent();
  ASSERT_EQ(Out(), (std::vector<std::string>{"WrapA", "WrapB"}));
  // The pool has just two wraps, so the next tear has to take one that is already out.
  ASSERT_EQ(world.Find("Pool")->childCount(), 0);
  world.Seconds(2);
  // A child holds the oldest wrap.
  auto* hand = world.Get<game::CharacterHandBehaviour>("NAME_HAND_LEFT");
  hand->OnObjectHeld(world.Find("WrapA")->GetComponent<Collider2D>());
  world.Frame(2);
  ASSERT_EQ(world.Find("WrapA")->parent(), world.Find("NAME_HAND_LEFT"));

  TearCurrent();
  // WrapA was the oldest, so it is the one reused, and it moves to the end of the list as the
  // newest.
  EXPECT_EQ(Out(), (std::vector<std::string>{"WrapB", "WrapA"}));
  // Back at the pool, falling from there.
  EXPECT_NEAR(world.Find("WrapA")->position().x, world.Find("Pool")->position().x, 100.0f / 30 + 1e-4f);
  EXPECT_GT(world.Find("WrapA")->position().y, world.Find("Pool")->position().y - 1);
  EXPECT_EQ(world.Find("WrapA")->parent(), nullptr);
  // Both sides of the hold must be undone: the hand no longer has an object, and the prop no
  // longer counts as settled in a hand.
  EXPECT_FALSE(hand->HasObject());
  EXPECT_FALSE(world.Get<game::MovableObjectBehaviour>("WrapA")->isSettledToHand);
  world.Seconds(2);
  EXPECT_EQ(world.Find("WrapA")->parent(), world.Find("Layer1"));
}

TEST_F(WrapsTest, AWrapLetGoOverThePaintingBinShrinksBackIntoThePoolAsASpare) {
  TearCurrent();
  world.Seconds(2);
  SceneObject* a = world.Find("WrapA");
  // The reset is called directly, in place of a drag to the bin. After 0.1 s the wrap is still
  // shrinking; after 0.4 s in all it is back in the pool.
  world.Get<game::PaperWrapBehaviour>("WrapA")->OnReset();
  world.Seconds(0.1f);
  EXPECT_LT(a->localScale().x, 1.0f);
  world.Seconds(0.3f);
  EXPECT_EQ(a->parent(), world.Find("Pool"));
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->localPosition(), game::PaperWrapBehaviour::kPoolPlace);
  // The shrink is only for show: at rest in the pool the wrap has its full size again, or the next
  // drop would be too small to see.
  EXPECT_EQ(a->localScale(), Vector3(1, 1, 1));
  EXPECT_TRUE(Out().empty());  // a spare again, as a restart finds it
  // Saved under the pool at its full size, so it drops visible after a restart.
  const std::string id = world.Get<game::MovableObjectBehaviour>("WrapA")->GenerateMovableObjectId();
  for (const game::MovableModel& m : PlayerPrefsUtils::MOVABLE_OBJECTS())
    if (m.Id == id) {
      // The pool is recorded as a fixture, not as a layer.
      EXPECT_EQ(m.CurrentParentType, game::ParentType::UNMOVABLE_OBJECT);
      EXPECT_EQ(m.CurrentScale, Vector3(1, 1, 1));
    }
}

// Taken by a finger and let go over the bin, a wrap rests in the pool, no longer in the
// finger's hold: the tears after the next let it out again, once, and it lands as a prop.
TEST_F(WrapsTest, AWrapPutInThePaintingBinRestsInThePoolAndComesOutAgainOnce) {
  TearCurrent();
  world.Seconds(2);
  SceneObject* a = world.Find("WrapA");
  auto* prop = world.Get<game::MovableObjectBehaviour>("WrapA");
  // Held first, unlike the test above, so the reset also has to end the finger's hold: the tag,
  // isHeld and isSettled below are what would show a hold left over.
  prop->OnHeld();
  world.Frame(5);
  world.Get<game::PaperWrapBehaviour>("WrapA")->OnReset();
  world.Seconds(0.4f);
  EXPECT_EQ(a->parent(), world.Find("Pool"));
  EXPECT_EQ(a->tag, "TAG_OBJECT_MOVABLE");
  EXPECT_FALSE(prop->isHeld);
  EXPECT_TRUE(prop->isSettled);
  EXPECT_EQ(a->localScale(), Vector3(1, 1, 1));
  // A wrap still falling or following a finger would move within the next second.
  const Vector3 rested = a->position();
  world.Seconds(1);
  EXPECT_EQ(a->position(), rested);  // it stays put

  // WrapA went back behind WrapB, so WrapB comes out first. WrapA follows on the second tear and
  // is listed once, with no entry left from its first trip.
  TearCurrent();  // the pool's first wrap
  EXPECT_EQ(Out(), std::vector<std::string>{"WrapB"});
  TearCurrent();
  EXPECT_EQ(Out(), (std::vector<std::string>{"WrapB", "WrapA"}));
  world.Seconds(2);
  EXPECT_EQ(a->parent(), world.Find("Layer1"));
  EXPECT_TRUE(prop->isSettled);
}

TEST_F(WrapsTest, WrapsRestoredOutsideThePoolCountAsOutASecondAfterTheStart) {
  TearCurrent();
  world.Seconds(2);
  world.Start();
  // Right after a start the list is still empty, although WrapA was restored on the floor. The
  // easel picks it up within the following second, so code that reads the list earlier does not
  // see it.
  EXPECT_TRUE(Out().empty());
  world.Seconds(1);
  EXPECT_EQ(Out(), std::vector<std::string>{"WrapA"});
}

}  // namespace
