// The art room's stamp boards and the world room's alphabet board and globe, on small
// hand-built scenes: the nearest board and its slots, the pile picture, the refresh;
// the words in turn, letters the saved world left on their places, extra letters;
// the globe's widths, hand-overs, spins and sound.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/pref_store.h"
#include "engine/tween/tween_system.h"
#include "game/frontend/sound_manager.h"
#include "game/helpers/audio_manager.h"
#include "game/props/movable_object_behaviour.h"
#include "game/rooms/art_room/placement_boards_container_behaviour.h"
#include "game/rooms/art_room/stamp_board_behaviour.h"
#include "game/rooms/art_room/stamps_container_controller.h"
#include "game/rooms/world_room/alphabet_matching_controller.h"
#include "game/rooms/world_room/alphabet_matching_word_behaviour.h"
#include "game/rooms/world_room/world_sphere_behaviour.h"
#include "game/saved/player_prefs_utils.h"
#include "game/world/unmovable_object_behaviour.h"

using namespace game;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

engine::AudioClipPtr Clip(const std::string& name) {
  return engine::AudioClip::FromSamples(name, 44100, 1, std::vector<int16_t>(44100, 1000));
}

// A runtime with tweens, a silent sound device and a memory-only store; the scene is
// built with Object() and friends, then woken by Start().
class RoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetCapture(true);
    engine::PlayerPrefs::Bind(&prefs);
    runtime.AddSystem(&tweens);
    auto backend = std::make_unique<engine::SilentAudioBackend>();
    device = backend.get();
    audio = std::make_unique<engine::AudioSystem>(std::move(backend));
    runtime.AddSystem(audio.get());
    AudioManager::isSoundOn = true;
    pending = std::make_unique<engine::Scene>("Main");
    scene = pending.get();
    auto* table = Object("SoundManager")->AddComponent<SoundManager>();
    table->sounds = {{SoundNames::elakin, Clip("plink"), false},
                     {SoundNames::donmesesi, Clip("turning"), false},
                     {SoundNames::nesnedusme, Clip("landing"), false}};
  }
  void TearDown() override {
    runtime.RemoveSystem(audio.get());
    engine::PlayerPrefs::Bind(nullptr);
    AudioManager::isSoundOn = false;
    engine::Log::SetCapture(false);
  }

  SceneObject* Object(const std::string& name, SceneObject* parent = nullptr, Vector3 at = {}) {
    SceneObject* o = scene->CreateObject(name, parent);
    o->SetLocalPosition(at);
    return o;
  }
  // A limited-position prop of `type` under `parent`, with its own collider.
  MovableObjectBehaviour* Piece(const std::string& name, SceneObject* parent, Vector3 at, MovableObjectType type) {
    SceneObject* o = Object(name, parent, at);
    o->tag = std::string(Constants::TAG_OBJECT_MOVABLE);
    auto* collider = o->AddComponent<engine::BoxCollider2D>();
    auto* m = o->AddComponent<MovableObjectBehaviour>();
    m->movableObjectType = type;
    m->movementType = MovementType::LIMITED_POSITION;
    m->mCollider = collider;
    return m;
  }
  UnmovableObjectBehaviour* Fixture(SceneObject* o, UnmovableObjectType type) {
    o->tag = std::string(Constants::TAG_OBJECT_UNMOVABLE);
    auto* u = o->AddComponent<UnmovableObjectBehaviour>();
    u->unmovableObjectType = type;
    return u;
  }
  void Start() {
    runtime.ActivateScene(std::move(pending));
    Frame();
  }
  void Frame(int n = 1, float dt = kFrame) {
    for (int i = 0; i < n; ++i) runtime.Frame(dt);
  }
  // A finger takes the prop, carries it to the local point `to` of `space` and lets go.
  void DropAt(MovableObjectBehaviour* prop, SceneObject* space, Vector3 to) {
    prop->OnHeld();
    prop->gameObject()->SetPosition(space->TransformPoint(to));
    prop->CheckCurrentPositionToMoveLimitedPosition();
  }

  engine::PrefStore prefs{""};
  engine::Runtime runtime;
  engine::TweenSystem tweens;
  engine::SilentAudioBackend* device = nullptr;
  std::unique_ptr<engine::AudioSystem> audio;
  std::unique_ptr<engine::Scene> pending;
  engine::Scene* scene = nullptr;
};

// --- stamp boards ---

// A boards' container at the origin: a first child that is no board, then boards of
// four slots each, 3 units apart; a pile of stamps at (0, -5).
class StampBoardsTest : public RoomTest {
 protected:
  void Build(int boardCount, int stampCount) {
    boards = Object("StampBoardsContainer");
    Fixture(boards, UnmovableObjectType::STAMP_BOARD_CONTAINER);
    container = boards->AddComponent<PlacementBoardsContainerBehaviour>();
    Object("Title", boards, {-6, 0, 0});
    for (int b = 0; b < boardCount; ++b) {
      SceneObject* board = Object("StampBoard" + std::to_string(b + 1), boards, {b * 3.0f, 0, 0});
      auto* behaviour = board->AddComponent<StampBoardBehaviour>();
      behaviour->boardBodyContainer = Object("Body", board);
      for (int s = 0; s < 4; ++s)
        Fixture(Object("Slot" + std::to_string(s + 1), behaviour->boardBodyContainer, {s * 0.5f, 0, 0}),
                UnmovableObjectType::STAMP_SLOT);
      boardList.push_back(behaviour);
    }
    pile = Object("StampPile", nullptr, {0, -5, 0});
    Fixture(pile, UnmovableObjectType::LIMITED_MOVEMENT_OBJECTS_CONTAINER);
    for (int s = 0; s < stampCount; ++s)
      stamps.push_back(Piece("Stamp" + std::to_string(s + 1), pile, {s * 0.9f, 0, 0}, MovableObjectType::STAMP));
    controller = pile->AddComponent<StampsContainerController>();
    controller->placementBoardsContainer = boards;
    picture = Object("Heap")->AddComponent<engine::SpriteRenderer>();  // beside the pile: only stamps count
    controller->stampsStackSprite = picture;
    shelf = pile->AddComponent<engine::BoxCollider2D>();
    controller->stampsStackContainerShelfCollider = shelf;
    controller->stampsStackSpriteArray = {{1, "heap_1"}, {3, "heap_3"}, {6, "heap_6"}, {5, "heap_5"}};
  }
  SceneObject* Slot(int board, int slot) const { return boardList[board]->boardBodyContainer->GetChild(slot); }
  int PileCount() const { return pile->childCount(); }

  SceneObject* boards = nullptr;
  PlacementBoardsContainerBehaviour* container = nullptr;
  std::vector<StampBoardBehaviour*> boardList;
  SceneObject* pile = nullptr;
  std::vector<MovableObjectBehaviour*> stamps;
  StampsContainerController* controller = nullptr;
  engine::SpriteRenderer* picture = nullptr;
  engine::BoxCollider2D* shelf = nullptr;
};

TEST_F(StampBoardsTest, TheNearestBoardIsNeverTheFirstChildAndALaterBoardWinsATie) {
  Build(3, 0);
  struct Case {
    Vector3 point;
    const char* board;  // null: none
  } cases[] = {
      {{-6, 0, 0}, "StampBoard1"},    // on the first child, which is no board
      {{0.2f, 0, 0}, "StampBoard1"},
      {{1.5f, 0, 0}, "StampBoard2"},  // halfway between boards 1 and 2
      {{4.5f, 0, 0}, "StampBoard3"},  // halfway between boards 2 and 3
      {{3, 0, 4}, "StampBoard2"},     // the distance counts z too
      {{9, 0, 0}, "StampBoard3"},
  };
  for (const Case& c : cases) {
    SceneObject* got = container->ReturnNearestStampBoard(c.point);
    ASSERT_NE(got, nullptr) << c.point.x;
    EXPECT_EQ(got->name, c.board) << c.point.x;
  }
  // A container with only its first child has no board.
  SceneObject* lone = Object("Lone");
  Object("Title", lone);
  EXPECT_EQ(lone->AddComponent<PlacementBoardsContainerBehaviour>()->ReturnNearestStampBoard({}), nullptr);
}

TEST_F(StampBoardsTest, ABoardFillsItsFirstFreeSlotAndGivesBackItsLastStamp) {
  Build(1, 4);
  StampBoardBehaviour* board = boardList[0];
  EXPECT_EQ(board->ReturnLastSettledStamp(), nullptr);
  EXPECT_EQ(board->ReturnAvailableStampSlot(), Slot(0, 0));
  stamps[0]->gameObject()->SetParent(Slot(0, 0), false);
  stamps[2]->gameObject()->SetParent(Slot(0, 2), false);
  EXPECT_EQ(board->ReturnAvailableStampSlot(), Slot(0, 1));
  EXPECT_EQ(board->availableSlotOnBoard, Slot(0, 1));
  EXPECT_EQ(board->ReturnLastSettledStamp(), stamps[2]->gameObject());
  stamps[1]->gameObject()->SetParent(Slot(0, 1), false);
  stamps[3]->gameObject()->SetParent(Slot(0, 3), false);
  EXPECT_EQ(board->ReturnAvailableStampSlot(), nullptr);
  EXPECT_EQ(board->availableSlotOnBoard, nullptr);
  EXPECT_EQ(board->ReturnLastSettledStamp(), stamps[3]->gameObject());
}

TEST_F(StampBoardsTest, APileShowsThePictureOfTheFirstCountAtLeastItsOwnAndNoneWhenEmpty) {
  Build(1, 7);
  Start();
  struct Case {
    int inPile;
    const char* sprite;  // null: hidden
  } cases[] = {{7, "unchanged"}, {6, "heap_6"}, {5, "heap_6"}, {4, "heap_6"}, {3, "heap_3"},
               {2, "heap_3"},    {1, "heap_1"}, {0, nullptr}};
  picture->sprite = engine::Sprite("unchanged");
  for (const Case& c : cases) {
    while (PileCount() > c.inPile) pile->GetChild(0)->SetParent(nullptr, true);
    controller->UpdateStampStackSprite();
    EXPECT_EQ(picture->enabled(), c.sprite != nullptr) << c.inPile;
    EXPECT_EQ(shelf->enabled(), c.sprite == nullptr) << c.inPile;
    if (c.sprite) {
      EXPECT_EQ(picture->sprite.name, c.sprite) << c.inPile;
    }
  }
}

TEST_F(StampBoardsTest, AStampLetGoNearTheBoardsGoesToTheNearestBoardsNextSlotElseHome) {
  Build(2, 6);
  Start();
  Frame(20);
  ASSERT_EQ(PileCount(), 6);
  // Near board 2: its first slot, collider off, drawn snapped after 0.15 s.
  DropAt(stamps[0], boards, {3.1f, 0.2f, 0});
  EXPECT_EQ(stamps[0]->gameObject()->parent(), Slot(1, 0));
  EXPECT_FALSE(stamps[0]->mCollider->enabled());
  EXPECT_EQ(stamps[0]->gameObject()->tag, Constants::TAG_OBJECT_MOVABLE);
  Frame(12);
  EXPECT_TRUE(stamps[0]->gameObject()->localPosition() == Vector3::zero());
  EXPECT_EQ(picture->sprite.name, "heap_6");  // five left
  // Four more fill board 2; a sixth finds it full and goes home rather than to board 1.
  for (int s = 1; s < 4; ++s) DropAt(stamps[s], boards, {3, 0, 0});
  EXPECT_EQ(boardList[1]->ReturnAvailableStampSlot(), nullptr);
  DropAt(stamps[4], boards, {3, 0, 0});
  EXPECT_EQ(stamps[4]->gameObject()->parent(), pile);
  // 11.5 units or more from the boards' container: home too.
  DropAt(stamps[5], boards, {0, -11.5f, 0});
  EXPECT_EQ(stamps[5]->gameObject()->parent(), pile);
  EXPECT_FLOAT_EQ(controller->distanceToPlacementsBoardsContainer, 11.5f);
  Frame(30);
  EXPECT_TRUE(stamps[4]->gameObject()->localPosition() == (Vector3{3.6f, 0, 0}));
  EXPECT_EQ(picture->sprite.name, "heap_3");
}

TEST_F(StampBoardsTest, TheRefreshSendsEveryPlacedStampHomeAtIntervalsAndSkipsOneInAFinger) {
  Build(3, 6);
  Start();
  Frame(20);
  for (int s = 0; s < 5; ++s) DropAt(stamps[s], boards, {s < 4 ? 0.0f : 3.0f, 0, 0});
  Frame(12);
  ASSERT_EQ(PileCount(), 1);
  stamps[4]->OnHeld();  // a finger took the last stamp of board 2 again
  controller->StartCoroutine(controller->RefreshStampMatchingEvent());
  // One stamp comes back each 0.05 s (three frames), the first after one wait.
  std::vector<int> backAfter;
  for (int f = 1; f <= 20; ++f) {
    Frame();
    backAfter.push_back(PileCount());
  }
  EXPECT_EQ(backAfter[2], 2);
  EXPECT_EQ(backAfter[5], 3);
  EXPECT_EQ(backAfter[8], 4);
  EXPECT_EQ(backAfter[11], 5);
  EXPECT_EQ(backAfter[19], 5);  // the one in the finger stays there
  EXPECT_EQ(stamps[4]->gameObject()->parent(), nullptr);
  Frame(30);
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(stamps[s]->gameObject()->parent(), pile);
    EXPECT_TRUE(stamps[s]->mCollider->enabled());
    EXPECT_TRUE(stamps[s]->gameObject()->localPosition() == (Vector3{s * 0.9f, 0, 0})) << s;
  }
  EXPECT_EQ(picture->sprite.name, "heap_6");
  // Back in the pile, each can be placed again.
  DropAt(stamps[0], boards, {6, 0, 0});
  EXPECT_EQ(stamps[0]->gameObject()->parent(), Slot(2, 0));
}

// --- alphabet matching ---

// A shelf with letters A, B, C, D at its top; a board with three words: "AB" (index 0),
// "CA" (1) and "DD" (2), whose second D is the word's own extra piece.
class AlphabetTest : public RoomTest {
 protected:
  void Build(int savedIndex) {
    PlayerPrefsUtils::SetCURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT(savedIndex);
    shelfObject = Object("AlphabetShelf");
    shelf = Fixture(shelfObject, UnmovableObjectType::LIMITED_MOVEMENT_OBJECTS_CONTAINER);
    for (const char* name : {"A", "B", "C", "D"})
      letters.push_back(Piece(name, shelfObject, {static_cast<float>(letters.size()), 5, 0},
                              MovableObjectType::ALPHABET_CHARACTER));
    SceneObject* board = Object("WordMask", nullptr, {0, -4, 0});
    auto word = [&](const std::string& name, std::vector<std::pair<SceneObject*, float>> places) {
      SceneObject* w = Object(name, board);
      Object("Picture", w);
      auto* behaviour = w->AddComponent<AlphabetMatchingWordBehaviour>();
      for (auto [letter, x] : places)
        behaviour->limitedMovementObjectsAvaliablePositionArray.push_back({letter, {x, 0, 0}});
      return w;
    };
    word("AB", {{L(0), 0}, {L(1), 1}});
    word("CA", {{L(2), 0}, {L(0), 1}});
    SceneObject* dd = word("DD", {{L(3), 0}});
    extraD = Piece("D2", dd, {4, 9, 0}, MovableObjectType::ALPHABET_CHARACTER);  // world (4, 5): beside D
    dd->GetComponent<AlphabetMatchingWordBehaviour>()->limitedMovementObjectsAvaliablePositionArray.push_back(
        {extraD->gameObject(), {1, 0, 0}});
    SceneObject* controllerObject = Object("AlphabetMatching");
    controllerObject->AddComponent<engine::AudioSource>();
    controller = controllerObject->AddComponent<AlphabetMatchingController>();
    controller->alphabetShelf = shelfObject;
    controller->wordMaskContainer = board;
    controller->Awake();  // woken as it was added; a scene file sets the fields first
  }
  SceneObject* L(int i) const { return letters[i]->gameObject(); }
  // Past the word's set-up and, on the first word, the restored places' check.
  void SetUpWord() { Frame(20); }
  const std::vector<LimitedMovementStruct>& Places() const {
    return shelf->limitedMovementObjectsAvaliablePositionArray;
  }
  bool Shown(const std::string& word) const { return runtime.activeScene()->FindByPath("WordMask/" + word)->activeSelf(); }
  int Saved() const { return PlayerPrefsUtils::CURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT(); }
  // Drops the letter on the place `x` of the word row (shelf space) and lets the snap end.
  void Spell(MovableObjectBehaviour* letter, float x) {
    DropAt(letter, shelfObject, {x + 0.3f, 0.2f, 0});
    Frame(12);
  }

  SceneObject* shelfObject = nullptr;
  UnmovableObjectBehaviour* shelf = nullptr;
  std::vector<MovableObjectBehaviour*> letters;
  MovableObjectBehaviour* extraD = nullptr;
  AlphabetMatchingController* controller = nullptr;
};

TEST_F(AlphabetTest, WordsComeInTurnAndTheLastWrapsToTheFirst) {
  Build(1);
  Start();
  SetUpWord();
  EXPECT_FALSE(Shown("AB"));
  EXPECT_TRUE(Shown("CA"));
  EXPECT_FALSE(Shown("DD"));
  ASSERT_EQ(Places().size(), 2u);
  EXPECT_EQ(Places()[0].Transform, L(2));
  Spell(letters[2], 0);
  EXPECT_EQ(Saved(), 1);  // one place still empty
  Spell(letters[0], 1);
  EXPECT_EQ(Saved(), 2);
  EXPECT_EQ(device->PlayCount("plink"), 1);
  // Every letter jumped home at once, and is saved there.
  EXPECT_TRUE(L(0)->localPosition() == (Vector3{0, 5, 0}));
  EXPECT_TRUE(L(2)->localPosition() == (Vector3{2, 5, 0}));
  Frame(7);
  EXPECT_TRUE(Shown("DD"));
  EXPECT_FALSE(Shown("CA"));
  // The last word: its extra D is on the shelf, beside the D, while it is shown.
  EXPECT_EQ(extraD->gameObject()->parent(), shelfObject);
  EXPECT_TRUE(extraD->gameObject()->localPosition() == (Vector3{4, 5, 0}));
  Spell(letters[3], 0);
  Spell(extraD, 1);
  EXPECT_EQ(Saved(), 0);
  Frame(7);
  EXPECT_TRUE(Shown("AB"));
  EXPECT_FALSE(Shown("DD"));
  // The extra D went back into its word, hidden with it, at its place there.
  EXPECT_EQ(extraD->gameObject()->parent()->name, "DD");
  EXPECT_FALSE(extraD->gameObject()->activeInHierarchy());
  EXPECT_TRUE(extraD->gameObject()->localPosition() == (Vector3{4, 9, 0}));
  EXPECT_EQ(Places()[0].Transform, L(0));
  EXPECT_EQ(Places()[1].Transform, L(1));
}

class AlphabetSavedIndexTest : public AlphabetTest, public ::testing::WithParamInterface<int> {};

TEST_P(AlphabetSavedIndexTest, ASavedIndexThatNamesNoWordShowsTheFirstAndSavesIt) {
  Build(GetParam());
  Start();
  SetUpWord();
  EXPECT_TRUE(Shown("AB"));
  EXPECT_FALSE(Shown("CA"));
  EXPECT_EQ(Saved(), 0);
  EXPECT_NE(engine::Log::TakeCaptured().find("saved word index " + std::to_string(GetParam())), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Rooms, AlphabetSavedIndexTest, ::testing::Values(3, -1, 1000));

struct RestoredLetter {
  float off;  // from its place, as the layer restore put it
  bool counts;
};

class AlphabetRestoredTest : public AlphabetTest, public ::testing::WithParamInterface<RestoredLetter> {};

TEST_P(AlphabetRestoredTest, ALetterTheSavedWorldLeftOnItsPlaceCountsWithinOneUnit) {
  Build(0);
  L(0)->SetLocalPosition({0, GetParam().off, 0});
  L(1)->SetLocalPosition({1, 0, 0});
  Start();
  Frame(17);  // 0.1 s, then 0.2 s more before the places are checked
  EXPECT_FALSE(Places()[0].isSettled);
  Frame(3);
  EXPECT_EQ(Places()[0].isSettled, GetParam().counts);
  EXPECT_TRUE(Places()[1].isSettled);
}

INSTANTIATE_TEST_SUITE_P(Rooms, AlphabetRestoredTest,
                         ::testing::Values(RestoredLetter{0, true}, RestoredLetter{0.9f, true},
                                           RestoredLetter{1.1f, false}));

TEST_F(AlphabetTest, AWordFilledAtStartCompletesOnlyWhenALetterIsPutBack) {
  Build(0);
  L(0)->SetLocalPosition({0, 0, 0});
  L(1)->SetLocalPosition({1, 0, 0});
  Start();
  SetUpWord();
  EXPECT_EQ(Saved(), 0);
  EXPECT_EQ(device->PlayCount("plink"), 0);
  letters[1]->OnHeld();
  EXPECT_FALSE(Places()[1].isSettled);
  L(1)->SetPosition(shelfObject->TransformPoint({1.2f, 0, 0}));
  letters[1]->CheckCurrentPositionToMoveLimitedPosition();
  Frame(12);
  EXPECT_EQ(Saved(), 1);
  EXPECT_EQ(device->PlayCount("plink"), 1);
}

TEST_F(AlphabetTest, PlacesWithoutALetterNeverBlockCompletion) {
  Build(0);
  shelf->limitedMovementObjectsAvaliablePositionArray.resize(5);  // longer than any word
  Start();
  SetUpWord();
  ASSERT_EQ(Places().size(), 5u);
  EXPECT_EQ(Places()[4].Transform, nullptr);
  Spell(letters[0], 0);
  Spell(letters[1], 1);
  EXPECT_EQ(Saved(), 1);
}

// --- the globe ---

class GlobeTest : public RoomTest {
 protected:
  void Build() {
    SceneObject* globe = Object("WorldSphere");
    auto map = [&](const std::string& name) {
      auto* r = Object(name, globe)->AddComponent<engine::SpriteRenderer>();
      r->drawMode = engine::SpriteDrawMode::Tiled;
      r->size = {100, 2.25f};
      return r;
    };
    right = map("RightMap");
    left = map("LeftMap");
    source = globe->AddComponent<engine::AudioSource>();
    sphere = globe->AddComponent<WorldSphereBehaviour>();
    sphere->rightMap = right;
    sphere->leftMap = left;
    sphere->audioSource = source;
  }
  void Touch(engine::TouchPhase phase, float dx = 0) {
    engine::Touch t;
    t.phase = phase;
    t.deltaPosition = {dx, 0};
    sphere->OnTouched(t, sphere->gameObject());
  }
  engine::SpriteRenderer* right = nullptr;
  engine::SpriteRenderer* left = nullptr;
  engine::AudioSource* source = nullptr;
  WorldSphereBehaviour* sphere = nullptr;
};

TEST_F(GlobeTest, AFingerTurnsTheMapInUseAndTheOtherTakesOverBelowTen) {
  Build();
  Start();
  EXPECT_EQ(sphere->currentMap, right);
  Touch(engine::TouchPhase::Began);
  EXPECT_TRUE(source->isPlaying());
  for (int i = 0; i < 5; ++i) Touch(engine::TouchPhase::Moved, 20);  // 100 px to the right
  EXPECT_FLOAT_EQ(sphere->rightMapWidth, 98);
  // Drawn as wide as its width, its right end at the globe's edge.
  EXPECT_FLOAT_EQ(right->size.x, 98);
  EXPECT_FLOAT_EQ(right->gameObject()->localPosition().x, 1.1f - 49);
  // Down to 9.5; the next move hands over to the left map, which moves instead.
  sphere->rightMapWidth = 9.5f;
  Touch(engine::TouchPhase::Moved, 20);
  EXPECT_EQ(sphere->currentMap, left);
  EXPECT_FALSE(right->enabled());
  EXPECT_FLOAT_EQ(sphere->rightMapWidth, 100);
  EXPECT_FLOAT_EQ(sphere->leftMapWidth, -99.6f);
  EXPECT_FLOAT_EQ(left->size.x, 99.6f);
  // The left map runs up past -10, and the right takes over again, shown.
  sphere->leftMapWidth = -9.9f;
  Touch(engine::TouchPhase::Moved, 20);
  EXPECT_EQ(sphere->currentMap, right);
  EXPECT_TRUE(right->enabled());
  EXPECT_FLOAT_EQ(sphere->leftMapWidth, -100);
  EXPECT_FLOAT_EQ(sphere->rightMapWidth, 99.6f);
  // Turning the other way has no hand-over: the width just grows.
  for (int i = 0; i < 10; ++i) Touch(engine::TouchPhase::Moved, -25);
  EXPECT_FLOAT_EQ(sphere->rightMapWidth, 104.6f);
  // A resting finger stops the sound at once.
  Touch(engine::TouchPhase::Stationary);
  EXPECT_FALSE(source->isPlaying());
}

struct FrameRate {
  float dt;
  int frames;  // in 2 s
};

class GlobeSpinTest : public GlobeTest, public ::testing::WithParamInterface<FrameRate> {};

TEST_P(GlobeSpinTest, ASwipeSpinsTwoSecondsAtAFifthAFrameAtSixtyAndAsFarAtAnyFrameRate) {
  const FrameRate c = GetParam();
  Build();
  Start();
  Touch(engine::TouchPhase::Began);
  Touch(engine::TouchPhase::Moved, -40);  // 0.8 wider from the drag, then the spin
  EXPECT_FLOAT_EQ(sphere->rightMapWidth, 100.8f);
  Frame(1, c.dt);
  EXPECT_NEAR(sphere->rightMapWidth, 100.8f + 0.2f * 60 * c.dt, 1e-4f);
  Touch(engine::TouchPhase::Ended);  // lifted while it spins: the sound goes on
  EXPECT_TRUE(source->isPlaying());
  Frame(c.frames - 2, c.dt);
  EXPECT_TRUE(source->isPlaying());
  Frame(1, c.dt);
  EXPECT_NEAR(sphere->rightMapWidth, 100.8f + 24, 1e-3f);
  EXPECT_FALSE(source->isPlaying());
  Frame(10, c.dt);
  EXPECT_NEAR(sphere->rightMapWidth, 124.8f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Rooms, GlobeSpinTest,
                         ::testing::Values(FrameRate{1.0f / 60, 120}, FrameRate{1.0f / 30, 60},
                                           FrameRate{1.0f / 144, 288}));

TEST_F(GlobeTest, ASpinToTheRightHandsOverAsItGoesAndSpinsAddUp) {
  Build();
  Start();
  sphere->rightMapWidth = 20.1f;
  Touch(engine::TouchPhase::Moved, 50);  // 19.1, and a spin of -0.2 a frame
  Touch(engine::TouchPhase::Moved, 50);  // 18.1, and a second spin
  Frame(21);                             // the 41st step of 0.2 brings it to 9.9
  EXPECT_EQ(sphere->currentMap, left);
  EXPECT_FALSE(right->enabled());
  EXPECT_FLOAT_EQ(sphere->rightMapWidth, 100);
  Frame(99);  // both spins end together: 240 steps in all, the last 199 on the left map
  EXPECT_NEAR(sphere->leftMapWidth, -100 + 199 * 0.2f, 1e-3f);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
