// The monkey's own parts: the shrink, the world checks (quiet on the world as built, loud
// on each planted fault) and the gestures (each plays and lifts every finger).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_system.h"
#include "game/characters/character_behaviour.h"
#include "game/helpers/constants.h"
#include "game/props/movable_object_behaviour.h"
#include "game/touch/drag_and_drop_with_multiple_touch.h"
#include "tools/monkey/driver.h"
#include "tools/monkey/gestures.h"
#include "tools/monkey/shrink.h"
#include "tools/monkey/world_check.h"

namespace {

using engine::SceneObject;
using engine::Vector3;
using monkey::Violation;

// Reduces violations to their distinct rule names, so a rule broken by several objects counts once
// and the order of the findings does not matter. Tests then ask either whether a rule is among
// them or whether the set is exactly the expected one.
std::set<std::string> Rules(const std::vector<Violation>& found) {
  std::set<std::string> rules;
  for (const Violation& v : found) rules.insert(v.rule);
  return rules;
}

TEST(MonkeyShrink, KeepsOnlyWhatTheFailureNeeds) {
  auto has = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
  struct Case {
    const char* what;
    // Stands in for replaying a run: true as long as the list still holds the items the failure
    // needs, whatever else is in it. The shrink must therefore drop all the others and keep the
    // survivors in their original order.
    std::function<bool(const std::vector<int>&)> fails;
    std::vector<int> expected;
  } cases[] = {
      {"one item", [&](const std::vector<int>& v) { return has(v, 5); }, {5}},
      {"two items far apart", [&](const std::vector<int>& v) { return has(v, 2) && has(v, 17); }, {2, 17}},
      {"the first and the last", [&](const std::vector<int>& v) { return has(v, 0) && has(v, 19); }, {0, 19}},
      {"an item and its order", [&](const std::vector<int>& v) { return has(v, 3) && has(v, 4) && has(v, 11); }, {3, 4, 11}},
  };
  // Each value equals its index, 0 to 19, so the case with 0 and 19 covers both ends of the list.
  std::vector<int> all(20);
  for (int i = 0; i < 20; ++i) all[static_cast<size_t>(i)] = i;
  // An hour ahead, so the deadline cannot cut a shrink short and the result depends on the
  // predicate alone.
  auto later = std::chrono::steady_clock::now() + std::chrono::hours(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(monkey::Shrink<int>(all, c.fails, later), c.expected);
  }
}

TEST(MonkeyShrink, StopsAtItsDeadlineWithWhatItHas) {
  int tries = 0;
  // Accepts any list, so a single try would be enough to let the shrink drop something. An
  // unchanged list together with zero tries shows that the deadline is looked at before the first
  // try.
  std::function<bool(const std::vector<int>&)> fails = [&](const std::vector<int>&) {
    ++tries;
    return true;
  };
  std::vector<int> all = {1, 2, 3, 4};
  EXPECT_EQ(monkey::Shrink<int>(all, fails, std::chrono::steady_clock::now() - std::chrono::seconds(1)), all);
  EXPECT_EQ(tries, 0);
}

// The game in this process on "Main", settled.
class MonkeyWorld : public ::testing::Test {
 protected:
  void SetUp() override { Boot({1920, 1080}); }
  // Can be called again within a test to change the screen. The new driver is constructed before
  // the assignment destroys the old one, and both use the same data folder. A failed boot is fatal
  // only to this function, so the settle below is skipped.
  void Boot(monkey::Screen screen) {
    driver_ = std::make_unique<monkey::Driver>(screen, 1, data_.path());
    ASSERT_TRUE(driver_->Boot());
    driver_->Settle(12, 300);
  }
  engine::Runtime& rt() { return driver_->game().runtime(); }
  std::vector<Violation> Check() { return driver_->Check(); }
  // A missing object is recorded as a failure, but null is still returned and the test runs on.
  SceneObject* Object(const std::string& name) {
    SceneObject* o = rt().Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o;
  }
  // The assertion leaves only this helper: after a line that fails to play, the test is marked
  // failed but its body continues with the next statement.
  void Play(const std::string& line) {
    std::string why;
    ASSERT_TRUE(driver_->PlayLine(line, why)) << line << ": " << why;
  }

  // Declared before the driver so that it is destroyed after it: the folder outlives the driver
  // that was given its path.
  monkey::TempFolder data_;
  std::unique_ptr<monkey::Driver> driver_;
};

TEST_F(MonkeyWorld, TheWorldAsBuiltAndAfterARestartPassesEveryCheck) {
  for (const Violation& v : Check()) ADD_FAILURE() << monkey::Describe(v);
  Play("restart");
  driver_->Settle(30, 300);
  for (const Violation& v : Check()) ADD_FAILURE() << "after a restart: " << monkey::Describe(v);
}

TEST_F(MonkeyWorld, EachPlantedFaultIsFoundByItsRule) {
  struct Case {
    const char* rule;
    // Damages the pencil or its prop component directly, and no frames are played between that and
    // the check.
    std::function<void(SceneObject& pencil, game::MovableObjectBehaviour& prop)> plant;
  } cases[] = {
      {"record names another place", [](SceneObject& o, auto&) { o.SetLocalPosition(o.localPosition() + Vector3(0.5f, 0, 0)); }},
      {"rests under nothing", [](SceneObject& o, auto&) { o.SetParent(nullptr, true); }},
      {"record names another parent", [](SceneObject& o, auto&) { o.SetParent(nullptr, true); }},
      {"held without a finger", [](SceneObject& o, auto&) { o.tag = std::string(game::Constants::TAG_OBJECT_MOVING); }},
      {"never comes to rest", [](SceneObject&, auto& prop) { prop.isReleased = true; }},
      {"outside the world", [](SceneObject& o, auto&) { o.SetPosition(o.position() + Vector3(1000, 0, 0)); }},
      {"below the floors", [](SceneObject& o, auto&) { o.SetPosition(o.position() + Vector3(0, -15, 0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    SceneObject* pencil = Object("Pencil");
    ASSERT_NE(pencil, nullptr);
    // Parent, local position and tag are saved before the plant, since between them the cases
    // change all three.
    SceneObject* parent = pencil->parent();
    const Vector3 local = pencil->localPosition();
    const std::string tag = pencil->tag;
    auto* prop = pencil->GetComponent<game::MovableObjectBehaviour>();
    c.plant(*pencil, *prop);
    // Asks only that the rule is among those found, because one fault may break several. Detaching
    // the pencil, for example, is the plant for both "rests under nothing" and "record names
    // another parent".
    EXPECT_TRUE(Rules(Check()).count(c.rule));
    // The parent goes back first, because the saved local position only means the same place under
    // the same parent.
    pencil->SetParent(parent, false);
    pencil->SetLocalPosition(local);
    pencil->tag = tag;
    prop->isReleased = false;
    // Proves the undo was complete, so the next case starts from a world without leftovers of this
    // one.
    EXPECT_TRUE(Check().empty());
  }
}

TEST_F(MonkeyWorld, APropStillBouncingIsNotQuietEvenWhereTwoSamplesMatch) {
  std::vector<Vector3> places;
  // The first call may have no earlier sample to compare with and then only fills the places; the
  // second runs only if the first said no.
  ASSERT_TRUE(monkey::IsQuiet(rt(), places) || monkey::IsQuiet(rt(), places));
  auto* prop = Object("Pencil")->GetComponent<game::MovableObjectBehaviour>();
  prop->AnimateRelativeBounce(4.5f);
  // Called for its sample alone, so that the next call compares against places taken after the
  // bounce began.
  monkey::IsQuiet(rt(), places);
  EXPECT_FALSE(monkey::IsQuiet(rt(), places));  // no frame between: every place is the same
  driver_->Settle(12, 300);  // the bounce ends
  // The places still date from the start of the bounce, so this call refreshes them and the next
  // one gives the verdict.
  monkey::IsQuiet(rt(), places);
  EXPECT_TRUE(monkey::IsQuiet(rt(), places));
  EXPECT_TRUE(Check().empty());
}

// A child flung far along the balance board walks it for longer than a settle waits (half a
// second a unit): on the way it is not taken for one resting away from its record.
TEST_F(MonkeyWorld, AChildWalkingTheBalanceBoardIsOnItsWay) {
  const std::string board = "SectionsContainer/Playground/Layer2/BalanceBoard";
  Play("camera 80");
  Play("down 0 @Child18");
  Play("move 0 @BalanceBoard+-2.4,0.2 frames 30");
  Play("hold 0 10");
  Play("up 0");
  Play("frames 30");
  auto* child = Object("Child18")->GetComponent<game::CharacterBehaviour>();
  // These two assertions make sure the child really is on the board and still walking; otherwise
  // the check below would pass without testing anything.
  ASSERT_EQ(child->gameObject()->parent()->Path(), board);
  ASSERT_TRUE(child->balanceBoardTween.IsActive());
  for (const Violation& v : Check()) ADD_FAILURE() << "walking: " << monkey::Describe(v);
  // Plays a fixed number of frames instead of settling, as the walk can outlast a settle.
  Play("frames 600");
  EXPECT_FALSE(child->balanceBoardTween.IsActive());
  for (const Violation& v : Check()) ADD_FAILURE() << "walked: " << monkey::Describe(v);
}

// A ball put in the hand of a child on a throwing spot waits half a second for its throw,
// longer than two still samples: a settle waits for the throw, and checks no ball mid-wait.
TEST_F(MonkeyWorld, ABallWaitingForItsThrowIsNotQuiet) {
  Play("camera @BasketballPlayable4");
  Play("down 0 @Child13");
  Play("move 0 @BasketballPlayable4+0,1.2 frames 20");
  Play("up 0");
  Play("frames 90");
  auto* thrower = Object("Child13")->GetComponent<game::CharacterBehaviour>();
  SceneObject* ball = Object("Basketball");
  ASSERT_TRUE(thrower && thrower->rightHand && ball);
  // The throw needs the child to have landed on its spot, so this is confirmed before the ball is
  // brought in.
  ASSERT_EQ(thrower->gameObject()->parent(), Object("BasketballPlayable4"));
  SceneObject* hand = thrower->rightHand;
  // Starts the ball just above the hand, so a short downward drag is enough for the hand to catch
  // it on release.
  ball->SetPosition(hand->position() + Vector3(0, 0.6f, 0));
  Play("down 0 @Basketball");
  Play("move 0 @Basketball+0,-1.6 frames 10");
  Play("up 0");
  ASSERT_EQ(ball->parent(), hand);
  std::vector<Vector3> places;
  // Takes the first of two samples; the six frames that follow end while the ball is still in the
  // hand.
  monkey::IsQuiet(rt(), places);
  Play("frames 6");
  EXPECT_FALSE(monkey::IsQuiet(rt(), places));  // the ball and everything else are still
  driver_->Settle(12, 300);
  EXPECT_NE(ball->parent(), hand);  // thrown
  for (const Violation& v : Check()) ADD_FAILURE() << monkey::Describe(v);
}

TEST_F(MonkeyWorld, AFingerEntryLeftAfterItsFingerLiftedIsFound) {
  auto* drag = game::DragAndDropWithMultipleTouch::Instance;
  ASSERT_NE(drag, nullptr);
  // No finger has been put down in this test, so an entry for finger 3 has nothing behind it.
  drag->touchedObjectsDictionary[3].gameObject = Object("Pencil");
  EXPECT_TRUE(Rules(Check()).count("finger entry outlives its finger"));
  // The dictionary is emptied before the fixture tears down the world that the planted entry
  // points into.
  drag->touchedObjectsDictionary.clear();
}

// Works on hand-made snapshots alone, so it needs neither the fixture nor a running game.
TEST(MonkeyRestore, EachChangeARestartMakesIsFound) {
  monkey::RestingWorld before;
  before.valid = true;
  before.cameraX = 20;
  before.objects["prop A"] = {"Row/A", "Row/Layer1", {1, 2, 0}, true};
  struct Case {
    const char* rule;
    std::function<void(monkey::RestingWorld&)> change;
  } cases[] = {
      {"gone after a restart", [](auto& w) { w.objects.clear(); }},
      {"shown or hidden by a restart", [](auto& w) { w.objects["prop A"].active = false; }},
      {"another parent after a restart", [](auto& w) { w.objects["prop A"].parent = "Row/Layer2"; }},
      {"moved by a restart", [](auto& w) { w.objects["prop A"].local.y += 0.01f; }},
      {"camera moved by a restart", [](auto& w) { w.cameraX = 0; }},
  };
  // The baseline: a snapshot compared with itself reports nothing, so what the cases find comes
  // from their change.
  EXPECT_TRUE(monkey::CompareRestored(before, before).empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    monkey::RestingWorld after = before;
    c.change(after);
    // Stricter than the planted faults above: exactly one rule may be reported. A vanished prop
    // must not also count as moved, and a shift in y from 2 to 2.01 is already enough to be found.
    EXPECT_EQ(Rules(monkey::CompareRestored(before, after)), std::set<std::string>{c.rule});
  }
}

TEST_F(MonkeyWorld, EveryGesturePlaysAndLiftsEveryFingerOnEachScreen) {
  // One landscape and one portrait screen, each with a freshly booted world in place of the one
  // from the set-up.
  for (monkey::Screen screen : {monkey::Screen{1280, 720}, monkey::Screen{1080, 1920}}) {
    SCOPED_TRACE(screen.Text());
    Boot(screen);
    monkey::Gestures gestures(5);
    for (int i = 0; i < 80; ++i) {
      // Each gesture is chosen from the running world, so it has to be played out before the next
      // is asked for.
      monkey::Gesture g = gestures.Next(rt(), screen.width, screen.height);
      EXPECT_GT(g.events, 0);
      for (const std::string& line : g.lines) {
        std::string why;
        // Asserted here and not through the helper, so the first line that fails to play ends the
        // whole test.
        ASSERT_TRUE(driver_->PlayLine(line, why)) << line << ": " << why;
      }
      // Checked after each gesture and not once at the end, so a finger left down is pinned to the
      // gesture that left it.
      EXPECT_FALSE(driver_->FingersDown()) << g.lines.back();
      driver_->Settle(12, 60);
    }
  }
}

}  // namespace
