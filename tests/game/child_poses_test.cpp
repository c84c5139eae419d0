// The child's animator (assets/animators/child.json on assets/prefabs/Child.json) played
// through the orders in which the game sets its parameters: each step sets what the code
// sets at that moment, runs a few frames of 1/60 s, and checks the pose reached.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_bindings.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_library.h"
#include "engine/content/component_registry.h"
#include "engine/content/content_loader.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/mouth_behaviour.h"
#include "game/game_components.h"
#include "game/helpers/constants.h"

using game::Constants;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One moment of play. `does` is what the code sets, words apart: a trigger's name, -NAME to
// reset a trigger, NAME=1 / NAME=0 for a bool, or "wait S" to let S seconds pass first. Then the animator
// must be in `state`, with the object at `shows` (a path under the child) switched on.
struct Step {
  std::string_view does;
  std::string_view state;
  std::string_view shows = {};
};

struct Sequence {
  std::string_view name;
  std::vector<Step> steps;
};

class ChildPosesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetCapture(true);
    RegisterAllComponents(registry_);
    loader_ = std::make_unique<engine::ContentLoader>(SCHOOL_SOURCE_ASSETS, registry_);
    engine::AddAnimationContent(*loader_, animators_);
    loader_->Install(runtime_);
    runtime_.ActivateScene(std::make_unique<engine::Scene>("Poses"));
  }
  void TearDown() override { engine::Log::SetCapture(false); }

  // A fresh child, stepped once so that its animator has bound.
  engine::SceneObject* NewChild() {
    engine::SceneObject* kid = loader_->InstantiatePrefab("Child");
    if (kid) runtime_.Frame(kFrame);
    return kid;
  }
  void Frames(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) runtime_.Frame(kFrame);
  }

  // Plays one step on `a`; returns what went wrong, or "".
  std::string Play(engine::Animator& a, const Step& step) {
    std::istringstream words{std::string(step.does)};
    for (std::string w; words >> w;) {
      if (w == "wait") {
        float s = 0;
        words >> s;
        Frames(s);
      } else if (w[0] == '-') {
        if (!a.HasParameter(w.substr(1))) return "no parameter " + w.substr(1);
        a.ResetTrigger(w.substr(1));
      } else if (auto eq = w.find('='); eq != std::string::npos) {
        std::string name = w.substr(0, eq);
        if (!a.HasParameter(name)) return "no parameter " + name;
        a.SetBool(name, w.substr(eq + 1) == "1");
      } else {
        if (!a.HasParameter(w)) return "no parameter " + w;
        a.SetTrigger(w);
      }
    }
    Frames(3 * kFrame);
    if (!a.IsInState(step.state)) return "in \"" + std::string(a.currentStateName()) + "\"";
    if (!step.shows.empty()) {
      engine::SceneObject* piece = a.gameObject()->Find(step.shows);
      if (!piece || !piece->activeInHierarchy()) return std::string(step.shows) + " is not shown";
    }
    return "";
  }

  engine::ComponentRegistry registry_;
  engine::AnimatorLibrary animators_{SCHOOL_SOURCE_ASSETS};
  engine::Runtime runtime_;
  engine::AnimationSystem animation_{runtime_};
  std::unique_ptr<engine::ContentLoader> loader_;
};

// Shorthands for what the code sets together.
constexpr std::string_view kHover = "TRIGGER_SITDOWN_PART_1 BOOL_IS_COLLIDE_WITH_HOLDER=1";
constexpr std::string_view kPickUp = "BOOL_IS_SETTLED_TO_HOLDER=0 BOOL_IS_SETTLED_TO_BASKET_PAD=0";

TEST_F(ChildPosesTest, TheGamesOrdersOfParametersReachTheirPoses) {
  const std::string hover(kHover), pickUp(kPickUp);
  const std::vector<Sequence> sequences = {
      {"carried, sat on a chair, taken off it",
       {{"-TRIGGER_DRAG_END TRIGGER_DRAG_SIDE_RIGHT", "DragRight"},
        {hover, "SitDown"},
        {"BOOL_IS_SETTLED_TO_HOLDER=1 TRIGGER_SITDOWN_PART_2", "Sit"},
        {pickUp, "Idle"},
        {"BOOL_IS_COLLIDE_WITH_HOLDER=0 -TRIGGER_DRAG_END TRIGGER_DRAG_SIDE_LEFT", "DragLeft"},
        {"TRIGGER_DRAG_END", "Idle"}}},
      {"seated in the reading seat, then given a book, which is taken again",
       {{hover, "SitDown"},
        {"BOOL_IS_SETTLED_TO_HOLDER=1 TRIGGER_SITDOWN_PART_2", "Sit"},
        {"BOOL_READING_BOOK=1", "Read", "OpenBook"},
        {"BOOL_READING_BOOK=0", "Sit"},
        {pickUp, "Idle"}}},
      {"brought to the reading seat with a book; the book is taken, the child carried off",
       {{hover, "SitDown"},
        {"BOOL_READING_BOOK=1", "Read", "OpenBook"},
        {"BOOL_READING_BOOK=0", "SitDown"},
        {pickUp, "SitDown"},
        {"BOOL_IS_COLLIDE_WITH_HOLDER=0", "Idle"}}},
      {"put back reading when the scene starts",
       {{"TRIGGER_SITDOWN_PART_1 TRIGGER_SITDOWN_PART_2 BOOL_READING_BOOK=1", "Read", "OpenBook"}}},
      {"a stadium seat, and up again",
       {{hover, "SitDown"},
        {"BOOL_IS_SETTLED_TO_HOLDER=1 TRIGGER_SITDOWN_ON_STADIUM", "Stadium", "kafa/SideFace"},
        {pickUp, "Idle"}}},
      {"put back on a stadium seat, then carried off and let go",
       {{"BOOL_IS_COLLIDE_WITH_HOLDER=1 TRIGGER_SITDOWN_PART_1 TRIGGER_SITDOWN_ON_STADIUM", "StadiumKept"},
        {pickUp, "StadiumKept"},
        {"-TRIGGER_DRAG_END TRIGGER_DRAG_SIDE_LEFT", "DragLeft"},
        {"TRIGGER_DRAG_END", "Idle"}}},
      {"a cushion, eating there, and up again",
       {{hover, "SitDown"},
        {"BOOL_IS_SETTLED_TO_HOLDER=1 TRIGGER_SITDOWN_ON_CUSHION", "Cushion"},
        {"TRIGGER_EAT_PART_1 BOOL_MOUTH_IS_COLLIDE=1", "CushionEatOpen"},
        {"TRIGGER_EAT_PART_2", "CushionChew"},
        {"wait 1.3", "Cushion"},
        {pickUp, "Idle"}}},
      {"seated on a cushion, its sensor touching the cushion again as it slides into place",
       {{hover, "SitDown"},
        {"BOOL_IS_SETTLED_TO_HOLDER=1 TRIGGER_SITDOWN_ON_CUSHION", "Cushion"},
        {hover, "Cushion"},
        {pickUp, "SitDown"},
        {"BOOL_IS_COLLIDE_WITH_HOLDER=0", "Idle"}}},
      {"put back on a cushion, then let go elsewhere",
       {{"BOOL_IS_COLLIDE_WITH_HOLDER=0 TRIGGER_SITDOWN_PART_1 TRIGGER_SITDOWN_ON_CUSHION", "CushionKept"},
        {"TRIGGER_DRAG_END", "Idle"}}},
      {"food brought to the mouth and taken away, then eaten",
       {{"TRIGGER_EAT_PART_1 BOOL_MOUTH_IS_COLLIDE=1", "EatOpen"},
        {"BOOL_MOUTH_IS_COLLIDE=0", "Idle"},
        {"TRIGGER_EAT_PART_1 BOOL_MOUTH_IS_COLLIDE=1", "EatOpen"},
        {"TRIGGER_EAT_PART_2", "Chew"},
        {"BOOL_MOUTH_IS_COLLIDE=0 wait 1.3", "Idle"}}},
      {"eating on a chair",
       {{"TRIGGER_SITDOWN_PART_1 TRIGGER_SITDOWN_PART_2 BOOL_IS_SETTLED_TO_HOLDER=1", "Sit"},
        {"TRIGGER_EAT_PART_1 BOOL_MOUTH_IS_COLLIDE=1", "SitEatOpen"},
        {"TRIGGER_EAT_PART_2", "SitChew"},
        {"BOOL_MOUTH_IS_COLLIDE=0 wait 1.3", "Sit"}}},
      {"on a chair, handed a prop in each hand, fed, one prop taken, then picked up",
       {{"TRIGGER_SITDOWN_PART_1 TRIGGER_SITDOWN_PART_2 BOOL_IS_SETTLED_TO_HOLDER=1", "Sit"},
        {"TRIGGER_SIDE_RIGHT BOOL_SIDE_RIGHT=0", "SitHoldRight"},
        {"TRIGGER_SIDE_LEFT BOOL_SIDE_LEFT=0", "SitHoldBoth"},
        {"TRIGGER_EAT_PART_1 BOOL_MOUTH_IS_COLLIDE=1", "SitEatOpen"},
        {"BOOL_MOUTH_IS_COLLIDE=0 wait 0.1", "SitHoldBoth"},
        {"BOOL_SIDE_LEFT=1", "SitHoldRight"},
        {pickUp, "HoldRight"}}},
      {"a prop in each hand, one given up, carried down, let go",
       {{"TRIGGER_SIDE_LEFT BOOL_SIDE_LEFT=0", "HoldLeft"},
        {"TRIGGER_SIDE_RIGHT BOOL_SIDE_RIGHT=0", "HoldBoth"},
        {"BOOL_SIDE_LEFT=1", "HoldRight"},
        {"-TRIGGER_DRAG_END TRIGGER_DRAG_SIDE_DOWN", "DragDown"},
        {"TRIGGER_DRAG_END", "HoldRight"},
        {"BOOL_SIDE_RIGHT=1", "Idle"}}},
      {"a prop taken on a cushion shows once the child stands",
       {{"TRIGGER_SITDOWN_PART_1 BOOL_IS_SETTLED_TO_HOLDER=1 TRIGGER_SITDOWN_ON_CUSHION", "Cushion"},
        {"TRIGGER_SIDE_LEFT BOOL_SIDE_LEFT=0", "Cushion"},
        {pickUp, "HoldLeft"},
        {"BOOL_SIDE_LEFT=1", "Idle"}}},
      {"basketball spot: waiting, the ball comes near and goes, then the ball is given and thrown",
       {{"BOOL_IS_SETTLED_TO_BASKET_PAD=1 TRIGGER_BASKET_PART_1", "BasketReady", "kafa/SideFace"},
        {"BOOL_HAND_IS_COLLIDE_WITH_BASKET_BALL=1", "BasketAim"},
        {"BOOL_HAND_IS_COLLIDE_WITH_BASKET_BALL=0", "BasketReady"},
        {"BOOL_IS_SETTLED_TO_BASKET_PAD=1 BOOL_HAND_IS_COLLIDE_WITH_BASKET_BALL=1 TRIGGER_BASKET_PART_1", "BasketAim"},
        {"wait 0.5 TRIGGER_BASKET_PART_2", "BasketThrow"},
        {"wait 0.7", "BasketDone"},
        {pickUp, "Idle"}}},
      {"picked up in the middle of a throw",
       {{"BOOL_IS_SETTLED_TO_BASKET_PAD=1 BOOL_HAND_IS_COLLIDE_WITH_BASKET_BALL=1 TRIGGER_BASKET_PART_1", "BasketAim"},
        {"TRIGGER_BASKET_PART_2", "BasketThrow"},
        {pickUp, "Idle"}}},
      {"a music seat, one frame after the plain sit",
       {{hover, "SitDown"},
        {"BOOL_IS_SETTLED_TO_HOLDER=1 TRIGGER_SITDOWN_PART_2 TRIGGER_VIOLIN", "Violin", "PlayBow"},
        {pickUp, "Idle"}}},
      {"put back on the drum seat",
       {{"TRIGGER_SITDOWN_PART_1 TRIGGER_SITDOWN_PART_2 BOOL_IS_SETTLED_TO_HOLDER=1 TRIGGER_BATERI", "Bateri",
         "PlayDrumStickRight"}}},
      {"hula hoop on and off",
       {{"TRIGGER_HULOHOP", "HulaHoop", "PlayHulaHoop"}, {"TRIGGER_HULOHOP_END", "Idle"}}},
      {"balance board ride to its end",
       {{hover, "SitDown"},
        {"BOOL_IS_SETTLED_TO_HOLDER=1 TRIGGER_BALANCE_BOARD", "BalanceBoard"},
        {"BOOL_IS_SETTLED_TO_HOLDER=0", "Idle"}}},
      {"slide ride to its end",
       {{"BOOL_IS_SETTLED_TO_HOLDER=1 TRIGGER_SLIDES", "Slide"}, {"BOOL_IS_SETTLED_TO_HOLDER=0", "Idle"}}},
      {"swing: seated before the first push, then back and forth, then taken off",
       {{"BOOL_IS_SETTLED_TO_HOLDER=1", "Sit"},
        {"TRIGGER_SWING_BACKWARD", "SwingBackward"},
        {"wait 1.5 TRIGGER_SWING_FORWARD", "SwingForward"},
        {"wait 1.5 TRIGGER_SWING_BACKWARD", "SwingBackward"},
        {pickUp, "Idle"}}},
      {"triggers given where they have no use wait, and do not hold the child later",
       {{"BOOL_IS_SETTLED_TO_HOLDER=1 TRIGGER_SITDOWN_ON_STADIUM", "Stadium"},
        {"TRIGGER_EAT_PART_1 TRIGGER_SIDE_LEFT TRIGGER_DRAG_END", "Stadium"},
        {pickUp, "Idle"},
        {"-TRIGGER_DRAG_END TRIGGER_DRAG_SIDE_RIGHT", "DragRight"},
        {"TRIGGER_DRAG_END", "Idle"},
        {"TRIGGER_HULOHOP", "HulaHoop", "PlayHulaHoop"},
        {"wait 1", "HulaHoop"},
        {"TRIGGER_HULOHOP_END", "Idle"},
        // A child still shown spinning that gets carried has no hoop any more: the spin ends.
        {"TRIGGER_HULOHOP", "HulaHoop"},
        {"-TRIGGER_DRAG_END TRIGGER_DRAG_SIDE_LEFT", "DragLeft"}}},
      {"seesaw up and down",
       {{"BOOL_IS_SETTLED_TO_HOLDER=1 TRIGGER_SEESAW_DOWN", "SeesawDown"},
        {"wait 1.25 TRIGGER_SEESAW_UP", "SeesawUp"},
        {"wait 1.25 TRIGGER_SEESAW_DOWN", "SeesawDown"},
        {pickUp, "Idle"}}},
  };
  for (const Sequence& seq : sequences) {
    engine::SceneObject* kid = NewChild();
    ASSERT_NE(kid, nullptr) << engine::Log::TakeCaptured();
    auto* animator = kid->GetComponent<engine::Animator>();
    ASSERT_TRUE(animator && !animator->isIdle()) << engine::Log::TakeCaptured();
    for (size_t i = 0; i < seq.steps.size(); ++i) {
      std::string fault = Play(*animator, seq.steps[i]);
      EXPECT_EQ(fault, "") << seq.name << ", step " << i + 1 << " (" << seq.steps[i].does << "): expected "
                           << seq.steps[i].state;
      if (!fault.empty()) break;
    }
    runtime_.Destroy(kid);
    runtime_.Frame(kFrame);
  }
}

TEST_F(ChildPosesTest, EachInstrumentSeatHasItsPoseHoldingItsPieces) {
  struct Case {
    std::string_view trigger, state;
    std::vector<std::string_view> pieces;
  };
  const std::vector<Case> cases = {
      {Constants::TRIGGER_GUITAR, "Guitar", {"PlayGuitar"}},
      {Constants::TRIGGER_VIOLIN, "Violin", {"PlayViolin", "PlayBow"}},
      {Constants::TRIGGER_FLUT, "Flute", {"PlayFlute"}},
      {Constants::TRIGGER_MARAKAS, "Maracas", {"PlayMaracaLeft", "PlayMaracaRight"}},
      {Constants::TRIGGER_RHYTHM_BAR, "RhythmBar", {"PlayStickLeft", "PlayStickRight"}},
      {Constants::TRIGGER_BATERI, "Bateri", {"PlayDrumStickLeft", "PlayDrumStickRight"}},
  };
  const std::vector<std::string_view> allPieces = {"OpenBook", "PlayGuitar", "PlayViolin", "PlayBow", "PlayFlute",
                                                   "PlayMaracaLeft", "PlayMaracaRight", "PlayStickLeft",
                                                   "PlayStickRight", "PlayDrumStickLeft", "PlayDrumStickRight",
                                                   "PlayHulaHoop"};
  engine::SceneObject* kid = NewChild();
  ASSERT_NE(kid, nullptr) << engine::Log::TakeCaptured();
  auto* animator = kid->GetComponent<engine::Animator>();
  for (const Case& c : cases) {
    animator->SetBool(Constants::BOOL_IS_SETTLED_TO_HOLDER, true);
    animator->SetTrigger(Constants::TRIGGER_SITDOWN_PART_2);
    animator->SetTrigger(c.trigger);
    Frames(0.1f);
    EXPECT_TRUE(animator->IsInState(c.state)) << c.trigger << ": in " << animator->currentStateName();
    std::set<std::string_view> shown(c.pieces.begin(), c.pieces.end());
    for (std::string_view piece : allPieces)
      EXPECT_EQ(kid->Find(piece)->activeSelf(), shown.count(piece) == 1) << c.state << ": " << piece;
    // Taken off the seat: nothing stays in the hands.
    animator->SetBool(Constants::BOOL_IS_SETTLED_TO_HOLDER, false);
    Frames(0.1f);
    EXPECT_TRUE(animator->IsInState("Idle")) << c.state;
    for (std::string_view piece : allPieces) EXPECT_FALSE(kid->Find(piece)->activeSelf()) << c.state << ": " << piece;
  }
}

// The prefab gives the character and its mouth the pieces the poses need.
TEST_F(ChildPosesTest, ThePrefabBindsTheReadingBookTheNotesAndTheSideFace) {
  engine::SceneObject* kid = NewChild();
  ASSERT_NE(kid, nullptr) << engine::Log::TakeCaptured();
  auto* character = kid->GetComponent<game::CharacterBehaviour>();
  auto* mouth = kid->Find("kafa")->GetComponent<game::MouthBehaviour>();
  ASSERT_TRUE(character && mouth);
  EXPECT_EQ(character->readingBookSpriteObject, kid->Find("OpenBook"));
  EXPECT_EQ(character->noteParticleLeft, kid->Find("NoteParticleLeft")->GetComponent<engine::ParticleSystem>());
  EXPECT_EQ(character->noteParticleRight, kid->Find("NoteParticleRight")->GetComponent<engine::ParticleSystem>());
  ASSERT_NE(character->noteParticleLeft, nullptr);
  EXPECT_FALSE(character->noteParticleLeft->isPlaying()) << "the notes wait for a music seat";
  EXPECT_EQ(mouth->sideHead, kid->Find("kafa/SideFace"));
  EXPECT_FALSE(mouth->sideHead->activeInHierarchy()) << "a standing child faces the viewer";
}

// In every clip each hand stays on the end of its arm (0.88 below the shoulder, times the
// arm's scale in y, turned with the arm), so that no pose leaves a hand floating, and
// within the reach the row's ends keep a child away by.
TEST_F(ChildPosesTest, EveryClipKeepsTheHandsOnTheEndsOfTheArms) {
  engine::SceneObject* kid = NewChild();
  ASSERT_NE(kid, nullptr) << engine::Log::TakeCaptured();
  engine::AnimatorControllerPtr controller = animators_.Get("child");
  ASSERT_TRUE(controller && !controller->broken());
  struct Side {
    std::string arm, hand;
  };
  for (const Side& side : {Side{"ArmLeft", "NAME_HAND_LEFT"}, Side{"ArmRight", "NAME_HAND_RIGHT"}}) {
    const engine::Vector3 shoulder = kid->Find(side.arm)->localPosition();
    const engine::Vector3 rest = kid->Find(side.hand)->localPosition();
    for (const engine::AnimationClip& clip : controller->clips()) {
      const engine::TransformCurve *angle = nullptr, *scale = nullptr, *hand = nullptr;
      for (const engine::TransformCurve& c : clip.curves) {
        if (c.path == side.arm && c.property == engine::AnimatedProperty::LocalEulerAngles) angle = &c;
        if (c.path == side.arm && c.property == engine::AnimatedProperty::LocalScale) scale = &c;
        if (c.path == side.hand && c.property == engine::AnimatedProperty::LocalPosition) hand = &c;
      }
      EXPECT_EQ(angle == nullptr, hand == nullptr) << clip.name << ": " << side.arm << " and its hand move apart";
      std::vector<float> times = {0, clip.length};
      for (const auto* c : {angle, scale, hand})
        if (c)
          for (const engine::TransformKey& k : c->keys) times.push_back(k.time);
      for (float t : times) {
        const float a = angle ? angle->Sample(t).z * 3.14159265f / 180 : 0;
        const float reach = 0.88f * (scale ? scale->Sample(t).y : 1);
        const engine::Vector3 expected =
            angle ? engine::Vector3{shoulder.x + reach * std::sin(a), shoulder.y - reach * std::cos(a), 0} : rest;
        const engine::Vector3 got = hand ? hand->Sample(t) : rest;
        EXPECT_NEAR(got.x, expected.x, 0.01f) << clip.name << " at " << t << ": " << side.hand;
        EXPECT_NEAR(got.y, expected.y, 0.01f) << clip.name << " at " << t << ": " << side.hand;
        EXPECT_LE(std::abs(got.x), game::CharacterBehaviour::kHandReach) << clip.name << " at " << t;
      }
    }
  }
}

// The mouth trigger sits on kafa: a clip that turns kafa places it again on every physics
// step, so only the eating poses (where food is at the mouth) may; the others turn its
// Face. No clip turns both, which would tilt the head's picture twice.
TEST_F(ChildPosesTest, OnlyTheEatingPosesMoveTheMouthTrigger) {
  engine::AnimatorControllerPtr controller = animators_.Get("child");
  ASSERT_TRUE(controller && !controller->broken()) << engine::Log::TakeCaptured();
  const int eat1 = controller->FindParameter(Constants::TRIGGER_EAT_PART_1);
  const int eat2 = controller->FindParameter(Constants::TRIGGER_EAT_PART_2);
  std::set<int> eating;  // clips of the states the eating triggers lead to
  for (const engine::AnimatorTransition& t : controller->transitions())
    for (const engine::AnimatorCondition& c : t.conditions)
      if (c.parameter == eat1 || c.parameter == eat2) eating.insert(controller->states()[t.to].clip);
  EXPECT_EQ(eating.size(), 6u) << "standing, seated and on a cushion: opening and chewing";
  int turnsFace = 0;
  for (size_t i = 0; i < controller->clips().size(); ++i) {
    const engine::AnimationClip& clip = controller->clips()[i];
    bool head = false, face = false;
    for (const engine::TransformCurve& c : clip.curves) {
      head = head || c.path == "kafa";
      face = face || c.path == "kafa/Face";
    }
    EXPECT_TRUE(!head || eating.count(static_cast<int>(i))) << clip.name << " moves the mouth trigger";
    EXPECT_FALSE(head && face) << clip.name << " turns the head twice";
    turnsFace += face;
  }
  EXPECT_GT(turnsFace, 0) << "the idle head still turns";
}

// Every parameter the characters' code sets is declared, and each one leads somewhere.
TEST_F(ChildPosesTest, EveryParameterTheCodeSetsIsUsedByATransition) {
  const std::vector<std::string_view> set = {
      Constants::TRIGGER_SIDE_LEFT, Constants::TRIGGER_SIDE_RIGHT, Constants::TRIGGER_DRAG_SIDE_LEFT,
      Constants::TRIGGER_DRAG_SIDE_RIGHT, Constants::TRIGGER_DRAG_SIDE_DOWN, Constants::TRIGGER_DRAG_END,
      Constants::TRIGGER_SITDOWN_PART_1, Constants::TRIGGER_SITDOWN_PART_2, Constants::TRIGGER_BASKET_PART_1,
      Constants::TRIGGER_BASKET_PART_2, Constants::TRIGGER_SITDOWN_ON_CUSHION, Constants::TRIGGER_SITDOWN_ON_STADIUM,
      Constants::TRIGGER_GUITAR, Constants::TRIGGER_VIOLIN, Constants::TRIGGER_FLUT, Constants::TRIGGER_MARAKAS,
      Constants::TRIGGER_RHYTHM_BAR, Constants::TRIGGER_BATERI, Constants::TRIGGER_EAT_PART_1,
      Constants::TRIGGER_EAT_PART_2, Constants::TRIGGER_HULOHOP, Constants::TRIGGER_HULOHOP_END,
      Constants::TRIGGER_BALANCE_BOARD, Constants::TRIGGER_SWING_FORWARD, Constants::TRIGGER_SWING_BACKWARD,
      Constants::TRIGGER_SEESAW_UP, Constants::TRIGGER_SEESAW_DOWN, Constants::TRIGGER_SLIDES,
      Constants::BOOL_READING_BOOK, Constants::BOOL_SIDE_RIGHT, Constants::BOOL_SIDE_LEFT,
      Constants::BOOL_IS_COLLIDE_WITH_HOLDER, Constants::BOOL_IS_SETTLED_TO_HOLDER,
      Constants::BOOL_IS_SETTLED_TO_BASKET_PAD, Constants::BOOL_HAND_IS_COLLIDE_WITH_BASKET_BALL,
      Constants::BOOL_MOUTH_IS_COLLIDE};
  engine::AnimatorControllerPtr controller = animators_.Get("child");
  ASSERT_TRUE(controller && !controller->broken()) << engine::Log::TakeCaptured();
  std::set<int> tested;
  for (const engine::AnimatorTransition& t : controller->transitions())
    for (const engine::AnimatorCondition& c : t.conditions) tested.insert(c.parameter);
  for (std::string_view name : set) {
    int p = controller->FindParameter(name);
    EXPECT_GE(p, 0) << name << " is not declared";
    EXPECT_EQ(tested.count(p), 1u) << name << " is tested by no transition";
  }
}

}  // namespace
