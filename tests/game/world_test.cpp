// Start-up of the saved world: first-run registration, the restore of saved
// places and parents, the bus seats, the row's alignment and the faults the
// start-up must live through. On the small fixture world in tests/data/world.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/component_registry.h"
#include "engine/content/content_loader.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/pref_store.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/character_selection_controller.h"
#include "game/game_components.h"
#include "game/saved/custom_json_converter.h"
#include "game/saved/identity_migrations.h"
#include "game/saved/player_prefs_utils.h"
#include "game/props/movable_object_behaviour.h"
#include "game/world/section_controller.h"
#include "game/world/light_behaviour.h"
#include "game/world/sections_container_controller.h"
#include "game/world/unmovable_object_behaviour.h"

using namespace game;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// What a restore may change about an object.
struct Placement {
  std::string path;
  std::string parent;
  int siblingIndex;
  Vector3 position, euler, scale;
  bool active;
  bool operator==(const Placement&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Placement& p) {
  return os << p.path << " under " << p.parent << " #" << p.siblingIndex << " at (" << p.position.x << ", "
            << p.position.y << ") scale " << p.scale.x << (p.active ? "" : " inactive");
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetCapture(true);
    engine::Screen::Set(1024, 768, 160);
    RegisterAllComponents(registry_);
    FreshStore();
  }
  void TearDown() override {
    runtime_.reset();
    loader_.reset();
    engine::PlayerPrefs::Bind(nullptr);
    engine::Log::SetCapture(false);
  }

  // An empty memory-only store: the device of a child who never played.
  void FreshStore() {
    engine::PlayerPrefs::Bind(nullptr);
    store_ = std::make_unique<engine::PrefStore>("");
    engine::PlayerPrefs::Bind(store_.get());
  }

  // A new run on the same store: the scene built afresh, then its first frame.
  void Start(const std::string& scene = "World", const std::function<void()>& beforeFirstFrame = {}) {
    runtime_.reset();
    runtime_ = std::make_unique<engine::Runtime>();
    loader_ = std::make_unique<engine::ContentLoader>(SCHOOL_TEST_DATA "/world", registry_);
    loader_->Install(*runtime_);
    ASSERT_TRUE(runtime_->LoadSceneNow(scene)) << engine::Log::TakeCaptured();
    if (beforeFirstFrame) beforeFirstFrame();
    runtime_->Frame(kFrame);
  }
  // Past the 0.1 s routines.
  void Settle() {
    for (int i = 0; i < 10; ++i) runtime_->Frame(kFrame);
  }

  SceneObject& At(std::string_view path) const {
    SceneObject* o = runtime_->activeScene()->FindByPath(path);
    if (!o) throw std::runtime_error("no object at " + std::string(path));
    return *o;
  }
  static SectionsContainerController& Container() { return *SectionsContainerController::Instance; }

  std::vector<Placement> Placements() const {
    std::vector<Placement> out;
    runtime_->activeScene()->ForEachObject([&](SceneObject& o) {
      out.push_back({o.Path(), o.parent() ? o.parent()->Path() : "", o.GetSiblingIndex(), o.localPosition(),
                     o.localEulerAngles(), o.localScale(), o.activeSelf()});
      return true;
    });
    return out;
  }

  static std::vector<std::string> Ids(const auto& list) {
    std::vector<std::string> out;
    for (const auto& m : list) out.push_back(m.Id.value_or("(null)"));
    return out;
  }

  template <typename Model> static Model& Record(std::vector<Model>& list, const std::string& id) {
    for (Model& m : list)
      if (m.Id == id) return m;
    throw std::runtime_error("no record " + id);
  }

  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
  }

  engine::ComponentRegistry registry_;
  std::unique_ptr<engine::PrefStore> store_;
  std::unique_ptr<engine::ContentLoader> loader_;
  std::unique_ptr<engine::Runtime> runtime_;
};

// The identities of the fixture world, as the start-up forms them.
const std::string kApple = "A_Layer1_0_(1.00, 0.50, 0.00)";
const std::string kHidden = "A_Layer1_1_(2.00, 0.50, 0.00)";
const std::string kPlate = "A_Layer1_2_(3.00, 0.50, 0.00)";
const std::string kCherry = "Layer1_Plate_0_(0.00, 0.25, 0.00)";
const std::string kCup = "Layer1_Table_0_(0.00, 0.50, 0.00)";
const std::string kToy = "Kid_NAME_HAND_LEFT_0_(0.00, 0.00, 0.00)";
const std::string kStamp1 = "Layer1_Pile_0_(-0.50, 0.00, 0.00)";
const std::string kStamp2 = "Layer1_Pile_1_(0.50, 0.00, 0.00)";
const std::string kBallA = "Layer1_Abacus_0_(-0.50, 0.00, 0.00)";
const std::string kBallB = "Layer1_Abacus_1_(-0.50, -0.50, 0.00)";
const std::string kPear = "A_Layer2_0_(-1.00, 0.25, 0.00)";
const std::string kSpoon = "B_Layer1_1_(2.00, 0.50, 0.00)";
const std::string kBag = "A_CharacterBusSeatContainer_2_(2.00, 0.50, 0.00)";
const std::string kHolder = "A_Layer1_3_(4.00, 1.00, 0.00)";
const std::string kBox = "A_Layer1_4_(5.00, 1.00, 0.00)";
const std::string kTable = "A_Layer1_5_(6.00, 1.00, 0.00)";
const std::string kPile = "A_Layer1_7_(8.00, 1.00, 0.00)";
const std::string kAbacus = "A_Layer1_8_(9.00, 1.00, 0.00)";
const std::string kSeat1 = "A_CharacterBusSeatContainer_0_(-1.00, 0.00, 0.00)";
const std::string kSeat2 = "A_CharacterBusSeatContainer_1_(1.00, 0.00, 0.00)";
const std::string kKid = "A_Layer1_6_(7.00, 1.00, 0.00)";
const std::string kRider = "CharacterBusSeatContainer_CharacterBusSeat1_0_(0.00, 0.00, 0.00)";
const std::string kKid2 = "B_Layer1_0_(-2.00, 1.00, 0.00)";

// --- first run ---

TEST_F(WorldTest, FirstRunRegistersTheWorldAsBuiltInWalkOrderButNotTheLastSection) {
  ASSERT_FALSE(PlayerPrefsUtils::IS_ALL_OBJECTS_SAVED_TO_LIST());
  Start();
  EXPECT_TRUE(Container().registeredOnThisStart());
  EXPECT_TRUE(PlayerPrefsUtils::IS_ALL_OBJECTS_SAVED_TO_LIST());

  // Layers in list order (A/Layer1, A/Layer2, the bus seats appended to A, B/Layer1),
  // each walked depth first, inactive objects included; nothing of "Last".
  const std::vector<MovableModel> props = PlayerPrefsUtils::MOVABLE_OBJECTS();
  EXPECT_EQ(Ids(props), (std::vector<std::string>{kApple, kHidden, kPlate, kCherry, kCup, kToy, kStamp1, kStamp2,
                                                  kBallA, kBallB, kPear, kBag, kSpoon}));
  EXPECT_EQ(Ids(PlayerPrefsUtils::UNMOVABLE_OBJECTS()),
            (std::vector<std::string>{kHolder, kBox, kTable, kPile, kAbacus, kSeat1, kSeat2}));
  const std::vector<CharacterModel> characters = PlayerPrefsUtils::CHARACTER_OBJECTS();
  EXPECT_EQ(Ids(characters), (std::vector<std::string>{kKid, kRider, kKid2}));
  // The store holds exactly the container's lists.
  EXPECT_EQ(props, Container().savedMovableObjectModelsList);
  EXPECT_EQ(characters, Container().savedCharacterObjectModelsList);

  // Each parent kind is named as the scene built it, default and current alike.
  struct Case {
    const std::string& id;
    ParentType type;
    std::string parentId;
  };
  const Case cases[] = {{kApple, ParentType::LAYER, "0_0"},
                        {kPear, ParentType::LAYER, "0_1"},
                        {kCherry, ParentType::MOVABLE_OBJECT, kPlate},
                        {kCup, ParentType::UNMOVABLE_OBJECT, kTable},
                        {kToy, ParentType::CHARACTER, kKid},
                        {kBag, ParentType::LAYER, "0_2"},
                        {kSpoon, ParentType::LAYER, "1_0"}};
  std::vector<MovableModel> list = props;
  for (const Case& c : cases) {
    const MovableModel& m = Record(list, c.id);
    EXPECT_EQ(m.CurrentParentType, c.type) << c.id;
    EXPECT_EQ(m.CurrentParentId, c.parentId) << c.id;
    EXPECT_EQ(m.DefaultParentType, m.CurrentParentType) << c.id;
    EXPECT_EQ(m.DefaultParentId, m.CurrentParentId) << c.id;
    EXPECT_EQ(m.DefaultPosition, m.CurrentPosition) << c.id;
  }
  EXPECT_EQ(Record(list, kToy).HandType, HandType::LEFTHAND);
  EXPECT_EQ(Record(list, kStamp1).Type, MovableObjectType::STAMP);
  EXPECT_EQ(Record(list, kStamp1).MovementType, MovementType::LIMITED_POSITION);
  std::vector<CharacterModel> kids = characters;
  EXPECT_EQ(Record(kids, kRider).CurrentParentType, ParentType::UNMOVABLE_OBJECT);
  EXPECT_EQ(Record(kids, kRider).CurrentParentId, kSeat1);
  EXPECT_EQ(Record(kids, kKid2).CurrentParentId, "1_0");

  // 0.1 s later: with no saved light map every switch is recorded off, and shows off.
  EXPECT_FALSE(store_->HasKey("LIGHT_STATES"));
  Settle();
  EXPECT_EQ(store_->GetString("LIGHT_STATES"), R"j({"A_Layer1_9_(0.00, 5.00, 0.00)":false})j");
  EXPECT_FALSE(At("SectionsContainer/A/Layer1/Switch/On").activeSelf());
  EXPECT_TRUE(At("SectionsContainer/A/Layer1/Switch/Off").activeSelf());
}

TEST_F(WorldTest, FirstRunRestoreAndSecondRunLeaveEverythingWhereItIs) {
  std::vector<Placement> built;
  Start("World", [&] { built = Placements(); });
  const std::vector<Placement> first = Placements();
  const std::string movable = store_->GetString("MOVABLE_OBJECTS");
  const std::string characters = store_->GetString("CHARACTER_OBJECTS");
  // The first run's restore moves nothing: the world stays as built, except that the
  // row lines up with the screen, the bus riders shrink and the light switches turn off.
  ASSERT_EQ(built.size(), first.size());
  for (size_t i = 0; i < built.size(); ++i) {
    if (built[i].path == "SectionsContainer" || built[i].path.find("/Switch/") != std::string::npos) continue;
    if (built[i].path.ends_with("/Rider")) {
      EXPECT_EQ(first[i].scale, Constants::CHARACTER_INTO_BUS_SCALE);
      continue;
    }
    EXPECT_EQ(built[i], first[i]);
  }

  Start();
  EXPECT_FALSE(Container().registeredOnThisStart());
  EXPECT_EQ(Placements(), first);
  EXPECT_EQ(store_->GetString("MOVABLE_OBJECTS"), movable);
  EXPECT_EQ(store_->GetString("CHARACTER_OBJECTS"), characters);
}

// --- restore of changed records ---

TEST_F(WorldTest, RestorePutsEveryKindOfObjectBackAtItsSavedParentAndPlace) {
  Start();
  std::vector<MovableModel> props = PlayerPrefsUtils::MOVABLE_OBJECTS();
  std::vector<CharacterModel> kids = PlayerPrefsUtils::CHARACTER_OBJECTS();
  auto held = [&](const std::string& id, const std::string& character, HandType hand, Vector3 at) {
    MovableModel& m = Record(props, id);
    m.CurrentParentType = ParentType::CHARACTER;
    m.CurrentParentId = character;
    m.HandType = hand;
    m.CurrentPosition = at;
  };
  auto placed = [&](const std::string& id, ParentType type, const std::string& parent, Vector3 at) {
    MovableModel& m = Record(props, id);
    m.CurrentParentType = type;
    m.CurrentParentId = parent;
    m.CurrentPosition = at;
  };
  held(kApple, kKid, HandType::RIGHTHAND, {0.1f, 0.2f, 0});
  held(kPear, kKid2, HandType::LEFTHAND, {-0.1f, 0.2f, 0});
  held(kCup, kKid, HandType::BOTH, {0.7f, 0.8f, 0});
  placed(kSpoon, ParentType::UNMOVABLE_OBJECT, kBox, {0.2f, 0.1f, 0});
  placed(kCherry, ParentType::MOVABLE_OBJECT, kSpoon, {0, 0.3f, 0});
  Record(props, kCherry).CurrentRotation = {0, 0, 45};
  Record(props, kCherry).CurrentScale = {2, 2, 1};
  placed(kPlate, ParentType::LAYER, "0_1", {4, 4, 0});
  Record(props, kPlate).IsDeleted = true;
  placed(kHidden, ParentType::LAYER, "0_1", {5, 5, 0});
  placed(kStamp2, ParentType::LAYER, "0_0", {3, 3, 0});
  placed(kBallB, ParentType::UNMOVABLE_OBJECT, kAbacus, {0.5f, -0.5f, 0});
  placed(kBag, ParentType::LAYER, "0_2", {2.5f, 0.7f, 0});
  CharacterModel& kid2 = Record(kids, kKid2);
  kid2.CurrentParentType = ParentType::UNMOVABLE_OBJECT;
  kid2.CurrentParentId = kHolder;
  kid2.CurrentPosition = {0, 0.5f, 0};
  kid2.CurrentScale = {0.8f, 0.8f, 1};
  CharacterModel& kid = Record(kids, kKid);
  kid.CurrentParentId = "1_0";  // into the next section; its props follow it
  kid.CurrentPosition = {5, 1, 0};
  // The last section is never restored, even with a record for one of its props.
  MovableModel far = Record(props, kApple);
  far.Id = "Last_Layer1_0_(1.00, 0.50, 0.00)";
  far.CurrentParentType = ParentType::LAYER;
  far.CurrentParentId = "2_0";
  far.CurrentPosition = {8, 8, 0};
  props.push_back(far);
  PlayerPrefsUtils::SetMOVABLE_OBJECTS(props);
  PlayerPrefsUtils::SetCHARACTER_OBJECTS(kids);

  Start();
  EXPECT_EQ(At("SectionsContainer/Last/Layer1/Far").localPosition(), Vector3(1, 0.5f, 0));
  const std::string kidPath = "SectionsContainer/B/Layer1/Kid";
  const std::string kid2Path = "SectionsContainer/A/Layer1/Holder/Kid2";
  auto kinematic = [&](const std::string& path) {
    auto* body = At(path).GetComponent<engine::Rigidbody2D>();
    return body && body->bodyType() == engine::RigidbodyType2D::Kinematic;
  };
  auto order = [&](const std::string& path) { return At(path).GetComponent<engine::SpriteRenderer>()->sortingOrder; };
  auto collider = [&](const std::string& path) { return At(path).GetComponent<engine::Collider2D>()->enabled(); };

  // A prop in a hand: the only child of that hand, kinematic, at the saved slot position.
  const std::string apple = kidPath + "/NAME_HAND_RIGHT/Apple";
  EXPECT_EQ(At(kidPath + "/NAME_HAND_RIGHT").childCount(), 1);
  EXPECT_TRUE(kinematic(apple));
  EXPECT_EQ(At(apple).localPosition(), Vector3(0.1f, 0.2f, 0));
  // Kid2 took Pear along when a later layer put it into the holder.
  EXPECT_EQ(At(kid2Path + "/NAME_HAND_LEFT/Pear").localPosition(), Vector3(-0.1f, 0.2f, 0));
  EXPECT_TRUE(kinematic(kid2Path + "/NAME_HAND_LEFT/Pear"));
  // BOTH: the parent stays, the body still turns kinematic and takes the saved place.
  EXPECT_TRUE(kinematic("SectionsContainer/A/Layer1/Table/Cup"));
  EXPECT_EQ(At("SectionsContainer/A/Layer1/Table/Cup").localPosition(), Vector3(0.7f, 0.8f, 0));
  // The prop built in a hand comes along when its character moves.
  EXPECT_EQ(At(kidPath + "/NAME_HAND_LEFT/Toy").localPosition(), Vector3::zero());
  // Under a fixture with a mask: drawn inside it.
  const std::string spoon = "SectionsContainer/A/Layer1/Box/Spoon";
  EXPECT_EQ(At(spoon).GetComponent<engine::SpriteRenderer>()->maskInteraction,
            engine::SpriteMaskInteraction::VisibleInsideMask);
  EXPECT_EQ(At(spoon).localPosition(), Vector3(0.2f, 0.1f, 0));
  // On another prop, with rotation and scale.
  const std::string cherry = spoon + "/Cherry";
  EXPECT_EQ(At(cherry).localPosition(), Vector3(0, 0.3f, 0));
  EXPECT_EQ(At(cherry).localEulerAngles(), Vector3(0, 0, 45));
  EXPECT_EQ(At(cherry).localScale(), Vector3(2, 2, 1));
  // A character in a holder: the holder is taken; its rotation is not part of the record.
  EXPECT_FALSE(At("SectionsContainer/A/Layer1/Holder").GetComponent<UnmovableObjectBehaviour>()->isHolderAvailable);
  EXPECT_EQ(At(kid2Path).localPosition(), Vector3(0, 0.5f, 0));
  EXPECT_EQ(At(kid2Path).localScale(), Vector3(0.8f, 0.8f, 1));
  EXPECT_EQ(At(kid2Path).localEulerAngles(), Vector3(0, 0, 30));
  EXPECT_EQ(At(kidPath).localPosition(), Vector3(5, 1, 0));
  // Deleted: hidden where it is. Inactive as built: not restored at all.
  EXPECT_FALSE(At("SectionsContainer/A/Layer1/Plate").activeSelf());
  EXPECT_EQ(At("SectionsContainer/A/Layer1/Plate").localPosition(), Vector3(3, 0.5f, 0));
  EXPECT_FALSE(At("SectionsContainer/A/Layer1/Hidden").activeSelf());
  EXPECT_EQ(At("SectionsContainer/A/Layer1/Hidden").localPosition(), Vector3(2, 0.5f, 0));
  // A stamp is pickable exactly when it is back in its home container.
  EXPECT_TRUE(collider("SectionsContainer/A/Layer1/Pile/Stamp1"));
  EXPECT_FALSE(collider("SectionsContainer/A/Layer1/Stamp2"));
  // A separation ball away from its default place draws in front.
  EXPECT_EQ(order("SectionsContainer/A/Layer1/Abacus/BallA"), 1);
  EXPECT_EQ(order("SectionsContainer/A/Layer1/Abacus/BallB"), Constants::SEPERATION_BALL_SORTING_ORDER_TARGET);
  // Bag was made before the container, yet its own start ran after the restore:
  // its home is where the restore put it.
  const SceneObject& bag = At("CharacterSelection/SchoolBus/CharacterBusSeatContainer/Bag");
  EXPECT_EQ(bag.localPosition(), Vector3(2.5f, 0.7f, 0));
  EXPECT_EQ(bag.GetComponent<MovableObjectBehaviour>()->defaultPosition, Vector3(2.5f, 0.7f, 0));
  // Nothing is saved by a restore.
  EXPECT_EQ(PlayerPrefsUtils::MOVABLE_OBJECTS(), props);
}

TEST_F(WorldTest, BusSeatsAreALayerOfTheFirstSectionWhileTheWorldIsAssembled) {
  Start();
  SectionsContainerController& c = Container();
  EXPECT_EQ(c.unmovableObjectsDictionary.Find(kSeat1), &At("CharacterSelection/SchoolBus/CharacterBusSeatContainer/CharacterBusSeat1"));
  EXPECT_EQ(c.layersDictionary.Find("0_2"), &At("CharacterSelection/SchoolBus/CharacterBusSeatContainer"));
  const auto& layers = At("SectionsContainer/A").GetComponent<SectionController>()->sectionLayersList;
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[2], &At("CharacterSelection/SchoolBus/CharacterBusSeatContainer"));
  EXPECT_EQ(At("CharacterSelection/SchoolBus/CharacterBusSeatContainer").localPosition(), Vector3::zero());

  // A rider saved in the other seat comes back there, at the bus scale.
  std::vector<CharacterModel> kids = PlayerPrefsUtils::CHARACTER_OBJECTS();
  Record(kids, kRider).CurrentParentId = kSeat2;
  Record(kids, kRider).CurrentScale = {1, 1, 1};
  PlayerPrefsUtils::SetCHARACTER_OBJECTS(kids);
  Start();
  const SceneObject& rider = At("CharacterSelection/SchoolBus/CharacterBusSeatContainer/CharacterBusSeat2/Rider");
  EXPECT_EQ(rider.localScale(), Constants::CHARACTER_INTO_BUS_SCALE);
  EXPECT_EQ(At("CharacterSelection/SchoolBus/CharacterBusSeatContainer/CharacterBusSeat1").childCount(), 0);
}

TEST_F(WorldTest, ResetAllSavingsMakesTheNextStartAFirstRun) {
  Start();
  const std::vector<MovableModel> asBuilt = Container().savedMovableObjectModelsList;
  std::vector<CharacterModel> kids = PlayerPrefsUtils::CHARACTER_OBJECTS();
  Record(kids, kKid2).CurrentParentId = kHolder;
  Record(kids, kKid2).CurrentParentType = ParentType::UNMOVABLE_OBJECT;
  PlayerPrefsUtils::SetCHARACTER_OBJECTS(kids);
  Start();
  ASSERT_EQ(At("SectionsContainer/A/Layer1/Holder/Kid2").parent()->name, "Holder");

  PlayerPrefsUtils::ResetAllSavings();
  Start();
  EXPECT_TRUE(Container().registeredOnThisStart());
  EXPECT_EQ(At("SectionsContainer/B/Layer1/Kid2").localPosition(), Vector3(-2, 1, 0));
  EXPECT_EQ(PlayerPrefsUtils::MOVABLE_OBJECTS(), asBuilt);
  EXPECT_EQ(Ids(PlayerPrefsUtils::CHARACTER_OBJECTS()), (std::vector<std::string>{kKid, kRider, kKid2}));
}

// --- the row and the screen ---

TEST_F(WorldTest, RowMovesLeftByTheExtraHalfWidthOfTheScreen) {
  struct Case {
    int width, height;
    float shift;  // with the fixture camera's half-height 5
  };
  const Case cases[] = {
      {2732, 2048, 0.0f},                                  // aspect 1.333984375: laid out for it
      {1920, 1080, 5 * 16.0f / 9.0f - 5 * 1.333984375f},  // about 2.22
      {768, 1024, 5 * 1.333984375f - 5 * 0.75f},           // narrower: still to the left
  };
  for (const Case& c : cases) {
    engine::Screen::Set(c.width, c.height, 160);
    FreshStore();
    Start();
    EXPECT_NEAR(At("SectionsContainer").position().x, -c.shift, 1e-4) << c.width << "x" << c.height;
    EXPECT_EQ(At("SectionsContainer").position().y, 0);
  }
  EXPECT_NEAR(5 * 16.0f / 9.0f - 5 * 1.333984375f, 2.22, 0.01);
}

// --- faults ---

TEST_F(WorldTest, SameIdentityTwiceKeepsTheFirstObject) {
  auto lists = [&] {
    SceneObject& container = At("SectionsContainer");
    auto& c = *container.GetComponent<SectionsContainerController>();
    c.sectionsTransformList.clear();
    for (int i = 0; i < container.childCount(); ++i) {
      SceneObject* section = container.GetChild(i);
      c.sectionsTransformList.push_back(section);
      if (section->childCount() > 0) section->GetComponent<SectionController>()->sectionLayersList = {section->GetChild(0)};
    }
  };
  Start("Twins", lists);
  const std::string id = "Twin_Layer1_0_(1.00, 0.50, 0.00)";
  SceneObject* first = At("SectionsContainer").GetChild(0)->GetChild(0)->GetChild(0);
  SceneObject* second = At("SectionsContainer").GetChild(1)->GetChild(0)->GetChild(0);
  EXPECT_EQ(Container().movableObjectsDictionary.Find(id), first);
  EXPECT_EQ(Ids(PlayerPrefsUtils::MOVABLE_OBJECTS()), std::vector<std::string>{id});
  const std::string log = engine::Log::TakeCaptured();
  EXPECT_EQ(Count(log, "two props have the identity \"" + id + "\""), 1u) << log;

  std::vector<MovableModel> props = PlayerPrefsUtils::MOVABLE_OBJECTS();
  props[0].CurrentPosition = {9, 9, 0};
  PlayerPrefsUtils::SetMOVABLE_OBJECTS(props);
  Start("Twins", lists);
  first = At("SectionsContainer").GetChild(0)->GetChild(0)->GetChild(0);
  second = At("SectionsContainer").GetChild(1)->GetChild(0)->GetChild(0);
  EXPECT_EQ(first->localPosition(), Vector3(9, 9, 0));
  EXPECT_EQ(second->localPosition(), Vector3(1, 0.5f, 0));
}

TEST_F(WorldTest, RecordNamingAParentThatIsNotThereLeavesTheObjectAsBuilt) {
  Start();
  std::vector<MovableModel> props = PlayerPrefsUtils::MOVABLE_OBJECTS();
  Record(props, kApple).CurrentParentId = "9_9";
  Record(props, kApple).CurrentPosition = {4, 4, 0};
  Record(props, kPear).CurrentParentType = ParentType::CHARACTER;
  Record(props, kPear).CurrentParentId = "Nobody_0_(0.00, 0.00, 0.00)";
  Record(props, kSpoon).CurrentParentType = static_cast<ParentType>(7);
  Record(props, kCup).CurrentParentId = std::nullopt;
  PlayerPrefsUtils::SetMOVABLE_OBJECTS(props);
  engine::Log::TakeCaptured();
  Start();
  EXPECT_EQ(At("SectionsContainer/A/Layer1/Apple").localPosition(), Vector3(1, 0.5f, 0));
  EXPECT_EQ(At("SectionsContainer/A/Layer2/Pear").localPosition(), Vector3(-1, 0.25f, 0));
  EXPECT_EQ(At("SectionsContainer/B/Layer1/Spoon").localPosition(), Vector3(2, 0.5f, 0));
  EXPECT_EQ(At("SectionsContainer/A/Layer1/Table/Cup").localPosition(), Vector3(0, 0.5f, 0));
  const std::string log = engine::Log::TakeCaptured();
  EXPECT_NE(log.find("names the layer \"9_9\", which is not in the scene"), std::string::npos) << log;
  EXPECT_NE(log.find("names the character \"Nobody_0_(0.00, 0.00, 0.00)\""), std::string::npos) << log;
  EXPECT_NE(log.find("has the CurrentParentType 7, which cannot be"), std::string::npos) << log;
  EXPECT_NE(log.find("names the fixture \"null\""), std::string::npos) << log;
  // The restore went on past them.
  EXPECT_TRUE(At("SectionsContainer/A/Layer1/Kid/NAME_HAND_LEFT/Toy").activeSelf());
}

// An unreadable list must not cost the world: the text is kept aside once, the
// list is registered again from the scene as built and saved, and what could be
// read stays as the child left it.
TEST_F(WorldTest, UnreadableStoredListStartsTheGameKeepsTheTextAndRegistersAfresh) {
  struct Case {
    const char* what;
    std::string key;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"truncated JSON", "MOVABLE_OBJECTS", R"j([{"Id":"A_Layer1_0_(1.00, 0.50, 0.00)","Name":"App)j"},
      {"an object where a list belongs", "MOVABLE_OBJECTS", R"({"Id":"x"})"},
      {"100,000 nested [", "MOVABLE_OBJECTS", std::string(100000, '[')},
      {"a 10 MB string", "MOVABLE_OBJECTS", "\"" + std::string(10 * 1024 * 1024, 'a') + "\""},
      {"invalid UTF-8", "MOVABLE_OBJECTS", "[{\"Id\":\"\xc3\x28\xff\"}]"},
      {"unreadable characters", "CHARACTER_OBJECTS", "[{\"Id\":"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshStore();
    Start();
    const std::string asBuilt = store_->GetString(c.key);
    // The child's play: Spoon and Kid2 have moved.
    std::vector<MovableModel> props = PlayerPrefsUtils::MOVABLE_OBJECTS();
    Record(props, kSpoon).CurrentPosition = {6, 6, 0};
    std::vector<CharacterModel> kids = PlayerPrefsUtils::CHARACTER_OBJECTS();
    Record(kids, kKid2).CurrentPosition = {-6, 1, 0};
    PlayerPrefsUtils::SetMOVABLE_OBJECTS(props);
    PlayerPrefsUtils::SetCHARACTER_OBJECTS(kids);
    store_->SetString(c.key, c.text);
    engine::Log::TakeCaptured();

    Start();
    ASSERT_NE(SectionsContainerController::Instance, nullptr);
    EXPECT_TRUE(Container().registeredOnThisStart());
    EXPECT_TRUE(store_->GetString(c.key + "_UNREADABLE") == c.text);
    EXPECT_EQ(store_->GetString(c.key), asBuilt);  // saved again, as built
    const bool propsLost = c.key == "MOVABLE_OBJECTS";
    EXPECT_EQ(At("SectionsContainer/B/Layer1/Spoon").localPosition(), propsLost ? Vector3(2, 0.5f, 0) : Vector3(6, 6, 0));
    EXPECT_EQ(At("SectionsContainer/B/Layer1/Kid2").localPosition(), propsLost ? Vector3(-6, 1, 0) : Vector3(-2, 1, 0));
    const std::string log = engine::Log::TakeCaptured();
    EXPECT_EQ(Count(log, "saved \"" + c.key + "\" cannot be read"), 1u) << log.substr(0, 2000);

    // The next start reads what was saved again: nothing more is kept aside.
    Start();
    EXPECT_FALSE(Container().registeredOnThisStart());
    EXPECT_FALSE(store_->HasKey(c.key + "_UNREADABLE_2"));
  }
}

}  // namespace

// --- the saved world through damage and game updates ---

namespace saved {

const std::string kSwitch = "A_Layer1_9_(0.00, 5.00, 0.00)";
const char* const kListKeys[] = {"MOVABLE_OBJECTS", "UNMOVABLE_OBJECTS", "CHARACTER_OBJECTS"};

// The child's play on top of a first run: Spoon and Kid2 moved, the light on.
void Play() {
  std::vector<MovableModel> props = PlayerPrefsUtils::MOVABLE_OBJECTS();
  for (MovableModel& m : props)
    if (m.Id == kSpoon) m.CurrentPosition = {6, 6, 0};
  std::vector<CharacterModel> kids = PlayerPrefsUtils::CHARACTER_OBJECTS();
  for (CharacterModel& m : kids)
    if (m.Id == kKid2) m.CurrentPosition = {-6, 1, 0};
  PlayerPrefsUtils::SetMOVABLE_OBJECTS(props);
  PlayerPrefsUtils::SetCHARACTER_OBJECTS(kids);
  PlayerPrefsUtils::SetLIGHT_STATES({{kSwitch, true}});
}

bool KeptAside(const engine::PrefStore& store) {
  for (const auto& [key, value] : store.Snapshot())
    if (key.find("_UNREADABLE") != std::string::npos || key.find("_REPLACED") != std::string::npos) return true;
  return false;
}

}  // namespace saved

// With the flag at 1, a place list that is missing, null, empty or of the wrong kind
// is registered afresh from the scene as built; the other lists keep the child's places.
TEST_F(WorldTest, MissingPlaceListIsRegisteredAfreshAndTheOthersKeepTheirPlaces) {
  struct Case {
    const char* what;
    std::function<void(engine::PrefStore&, const std::string&)> damage;
    const char* logged;  // one line of the start's log, or ""
  };
  const std::vector<Case> cases = {
      {"absent", [](engine::PrefStore& s, const std::string& k) { s.DeleteKey(k); }, ""},
      {"the text null", [](engine::PrefStore& s, const std::string& k) { s.SetString(k, "null"); }, ""},
      {"an empty text", [](engine::PrefStore& s, const std::string& k) { s.SetString(k, ""); }, ""},
      {"[]", [](engine::PrefStore& s, const std::string& k) { s.SetString(k, "[]"); }, ""},
      {"an int", [](engine::PrefStore& s, const std::string& k) { s.SetInt(k, 7); }, "holds an int, not a text"},
      {"a float", [](engine::PrefStore& s, const std::string& k) { s.SetFloat(k, 1.5f); }, "holds a float, not a text"},
  };
  for (const std::string key : saved::kListKeys) {
    for (const Case& c : cases) {
      SCOPED_TRACE(key + " " + c.what);
      FreshStore();
      Start();
      const std::string asBuilt = store_->GetString(key);
      saved::Play();
      c.damage(*store_, key);
      engine::Log::TakeCaptured();

      Start();
      const std::string log = engine::Log::TakeCaptured();
      EXPECT_TRUE(Container().registeredOnThisStart());
      EXPECT_EQ(store_->GetString(key), asBuilt);  // registered afresh, as built
      EXPECT_FALSE(saved::KeptAside(*store_));     // nothing readable was lost, so nothing is kept aside
      EXPECT_EQ(At("SectionsContainer/B/Layer1/Spoon").localPosition(),
                key == "MOVABLE_OBJECTS" ? Vector3(2, 0.5f, 0) : Vector3(6, 6, 0));
      EXPECT_EQ(At("SectionsContainer/B/Layer1/Kid2").localPosition(),
                key == "CHARACTER_OBJECTS" ? Vector3(-2, 1, 0) : Vector3(-6, 1, 0));
      if (*c.logged) {
        EXPECT_EQ(Count(log, c.logged), 1u) << log;
      }

      // From now on that list keeps the child's play: nothing is registered again.
      Start();
      EXPECT_FALSE(Container().registeredOnThisStart());
      EXPECT_EQ(store_->GetString(key), asBuilt);
    }
  }
}

// A flag that is not the int 1 makes a first run, as the flag says; each list that
// held the child's play is kept aside first, and a flag of another kind is logged.
TEST_F(WorldTest, FirstRunFlagOtherThanOneKeepsTheReadableListsAsideBeforeReplacingThem) {
  struct Case {
    const char* what;
    std::function<void(engine::PrefStore&)> flag;
    const char* logged;
  };
  const std::string flag = "IS_ALL_OBJECTS_SAVED_TO_LIST";
  const std::vector<Case> cases = {
      {"the float 1.0", [&](engine::PrefStore& s) { s.SetFloat(flag, 1.0f); }, "holds a float, not the int 1"},
      {"the text 1", [&](engine::PrefStore& s) { s.SetString(flag, "1"); }, "holds a text, not the int 1"},
      {"the int 2", [&](engine::PrefStore& s) { s.SetInt(flag, 2); }, ""},
      {"the int 0", [&](engine::PrefStore& s) { s.SetInt(flag, 0); }, ""},
      {"absent", [&](engine::PrefStore& s) { s.DeleteKey(flag); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshStore();
    Start();
    std::map<std::string, std::string> asBuilt, played;
    for (const std::string key : saved::kListKeys) asBuilt[key] = store_->GetString(key);
    saved::Play();
    for (const std::string key : saved::kListKeys) played[key] = store_->GetString(key);
    c.flag(*store_);
    engine::Log::TakeCaptured();

    Start();
    const std::string log = engine::Log::TakeCaptured();
    EXPECT_TRUE(Container().registeredOnThisStart());
    EXPECT_EQ(store_->GetInt(flag, -1), 1);
    for (const std::string key : saved::kListKeys) {
      EXPECT_EQ(store_->GetString(key), asBuilt[key]) << key;              // the world as built, as the flag says
      EXPECT_EQ(store_->GetString(key + "_REPLACED"), played[key]) << key;  // the play kept aside
    }
    EXPECT_EQ(At("SectionsContainer/B/Layer1/Spoon").localPosition(), Vector3(2, 0.5f, 0));
    EXPECT_EQ(Count(log, "is about to be replaced"), 3u) << log;
    if (*c.logged) {
      EXPECT_EQ(Count(log, c.logged), 1u) << log;
    }

    // The same play and flag again: the same texts are kept once, never twice.
    for (const std::string key : saved::kListKeys) store_->SetString(key, played[key]);
    c.flag(*store_);
    Start();
    for (const std::string key : saved::kListKeys) EXPECT_FALSE(store_->HasKey(key + "_REPLACED_2")) << key;
  }
}

// A switch forms its identity with everything else, before the restore: a prop that
// moves away from before it on its layer no longer makes it forget its state.
TEST_F(WorldTest, LightSwitchKeepsItsStateWhenAPropBeforeItMovesAway) {
  struct Case {
    const char* what;
    std::function<void(MovableModel&)> moveApple;
  };
  const std::vector<Case> cases = {
      {"nothing moved", [](MovableModel&) {}},
      {"Apple to Layer2", [](MovableModel& m) { m.CurrentParentId = "0_1"; }},
      {"Apple into Kid's right hand",
       [](MovableModel& m) {
         m.CurrentParentType = ParentType::CHARACTER;
         m.CurrentParentId = kKid;
         m.HandType = HandType::RIGHTHAND;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshStore();
    Start();
    std::vector<MovableModel> props = PlayerPrefsUtils::MOVABLE_OBJECTS();
    c.moveApple(Record(props, kApple));
    PlayerPrefsUtils::SetMOVABLE_OBJECTS(props);
    PlayerPrefsUtils::SetLIGHT_STATES({{saved::kSwitch, true}});
    const std::string lights = store_->GetString("LIGHT_STATES");

    Start();
    Settle();
    EXPECT_TRUE(At("SectionsContainer/A/Layer1/Switch").GetComponent<LightBehaviour>()->isLightOn);
    EXPECT_EQ(At("SectionsContainer/A/Layer1/Switch").GetComponent<LightBehaviour>()->GetId(), saved::kSwitch);
    EXPECT_EQ(store_->GetString("LIGHT_STATES"), lights);
  }
}

// A saved place, turn or size that cannot be keeps the built value, with one log line;
// the record is mended to it, and the other fields are restored.
TEST_F(WorldTest, ImpossibleSavedValueKeepsTheBuiltValue) {
  struct Case {
    const char* what;
    const char* key;
    std::string id;
    const char* member;  // the member damaged
    nlohmann::json value;  // null: the member is left out
    std::string path;
    std::function<Vector3(const SceneObject&)> field;
    Vector3 built;
  };
  auto position = [](const SceneObject& o) { return o.localPosition(); };
  auto scale = [](const SceneObject& o) { return o.localScale(); };
  auto euler = [](const SceneObject& o) { return o.localEulerAngles(); };
  const std::string spoon = "SectionsContainer/B/Layer1/Spoon", kid2 = "SectionsContainer/B/Layer1/Kid2";
  const nlohmann::json huge = {{"x", 1e30}, {"y", 0.0}, {"z", 0.0}};
  const nlohmann::json nan = {{"x", "NaN"}, {"y", 0.0}, {"z", 0.0}};
  const std::vector<Case> cases = {
      {"a prop without CurrentScale", "MOVABLE_OBJECTS", kSpoon, "CurrentScale", nullptr, spoon, scale, {1, 1, 1}},
      {"a prop's scale of zero", "MOVABLE_OBJECTS", kSpoon, "CurrentScale", {{"x", 0}, {"y", 0}, {"z", 0}}, spoon, scale, {1, 1, 1}},
      {"a prop at NaN", "MOVABLE_OBJECTS", kSpoon, "CurrentPosition", nan, spoon, position, {2, 0.5f, 0}},
      {"a prop at 1e30", "MOVABLE_OBJECTS", kSpoon, "CurrentPosition", huge, spoon, position, {2, 0.5f, 0}},
      {"a prop turned NaN", "MOVABLE_OBJECTS", kSpoon, "CurrentRotation", nan, spoon, euler, {0, 0, 0}},
      {"a child without CurrentScale", "CHARACTER_OBJECTS", kKid2, "CurrentScale", nullptr, kid2, scale, {1, 1, 1}},
      {"a child at 1e30", "CHARACTER_OBJECTS", kKid2, "CurrentPosition", huge, kid2, position, {-2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshStore();
    Start();
    // Played: Spoon and Kid2 moved, then one member of one record damaged.
    saved::Play();
    nlohmann::json list = nlohmann::json::parse(store_->GetString(c.key));
    for (auto& r : list)
      if (r["Id"] == c.id) {
        if (c.value.is_null()) r.erase(c.member);
        else r[c.member] = c.value;
      }
    store_->SetString(c.key, list.dump());
    engine::Log::TakeCaptured();

    Start();
    const std::string log = engine::Log::TakeCaptured();
    const SceneObject& o = At(c.path);
    EXPECT_EQ(c.field(o), c.built);
    EXPECT_EQ(Count(log, "which cannot be"), 1u) << log;
    if (std::string(c.member) != "CurrentPosition") {  // the record's other fields are restored
      EXPECT_EQ(o.localPosition(), c.id == kSpoon ? Vector3(6, 6, 0) : Vector3(-6, 1, 0));
    }
    // The record in memory is mended, so a later save writes the built value.
    if (c.id == kSpoon) {
      const MovableModel& m = Record(Container().savedMovableObjectModelsList, kSpoon);
      EXPECT_EQ(std::string(c.member) == "CurrentScale" ? m.CurrentScale
                : std::string(c.member) == "CurrentPosition" ? m.CurrentPosition : m.CurrentRotation, c.built);
    } else {
      const CharacterModel& m = Record(Container().savedCharacterObjectModelsList, kKid2);
      EXPECT_EQ(std::string(c.member) == "CurrentScale" ? m.CurrentScale : m.CurrentPosition, c.built);
    }
  }
}

// A record that reads but names no place the child can have left the object (a place
// out of all reach, a number no kind has, a second prop for a hand, a parent under the
// object itself) is logged once and not followed: the object stays where the scene
// built it, and its record is made again from there. The other records are followed.
TEST_F(WorldTest, NonsenseRecordKeepsTheObjectWhereTheSceneBuiltIt) {
  const std::string kid = "SectionsContainer/A/Layer1/Kid";
  auto inHand = [&](const char* hand) {
    return [=](MovableModel& m) {
      m.CurrentParentType = ParentType::CHARACTER;
      m.CurrentParentId = kKid;
      m.HandType = std::string(hand) == "left" ? HandType::LEFTHAND : HandType::RIGHTHAND;
      m.CurrentPosition = {0, 0, 0};
    };
  };
  struct Case {
    const char* what;
    std::string id;  // the record damaged
    std::function<void(MovableModel&)> prop;
    std::function<void(CharacterModel&)> character;
    std::string path;    // the object it belongs to, as built
    const char* logged;  // what the log line says of it
  };
  const std::string apple = "SectionsContainer/A/Layer1/Apple", pear = "SectionsContainer/A/Layer2/Pear",
                    plate = "SectionsContainer/A/Layer1/Plate";
  const std::vector<Case> cases = {
      {"a place of 3e38 on another layer", kApple,
       [](MovableModel& m) {
         m.CurrentPosition = {3e38f, 0, 0};
         m.CurrentParentId = "0_1";
       },
       nullptr, apple, "has the CurrentPosition (3e+38, 0, 0), which cannot be"},
      {"a place of -3e38 in a hand", kApple,
       [&](MovableModel& m) {
         inHand("right")(m);
         m.CurrentPosition = {0, -3e38f, 0};
       },
       nullptr, apple, "which cannot be"},
      {"a Type of 999", kApple, [](MovableModel& m) { m.Type = static_cast<MovableObjectType>(999); }, nullptr, apple,
       "has the Type 999, which cannot be"},
      {"a MovementType of 999", kApple,
       [](MovableModel& m) { m.MovementType = static_cast<MovementType>(999); }, nullptr, apple,
       "has the MovementType 999, which cannot be"},
      {"a HandType of 999 with a child for parent", kApple,
       [&](MovableModel& m) {
         inHand("left")(m);
         m.HandType = static_cast<HandType>(999);
       },
       nullptr, apple, "has the HandType 999, which cannot be"},
      {"a CurrentParentType of 999", kApple,
       [](MovableModel& m) { m.CurrentParentType = static_cast<ParentType>(999); }, nullptr, apple,
       "has the CurrentParentType 999, which cannot be"},
      {"a DefaultParentType of -1", kApple,
       [](MovableModel& m) { m.DefaultParentType = static_cast<ParentType>(-1); }, nullptr, apple,
       "has the DefaultParentType -1, which cannot be"},
      {"a hand that holds its toy already", kPear, inHand("left"), nullptr, pear,
       "which holds \"Toy\"; a hand holds one prop"},
      {"a prop under itself", kApple,
       [](MovableModel& m) {
         m.CurrentParentType = ParentType::MOVABLE_OBJECT;
         m.CurrentParentId = kApple;
       },
       nullptr, apple, "as its parent, which hangs under it"},
      {"a plate under the cherry on it", kPlate,
       [](MovableModel& m) {
         m.CurrentParentType = ParentType::MOVABLE_OBJECT;
         m.CurrentParentId = kCherry;
       },
       nullptr, plate, "names \"SectionsContainer/A/Layer1/Plate/Cherry\" as its parent, which hangs under it"},
      {"a child under the toy in its own hand", kKid, nullptr,
       [](CharacterModel& m) {
         m.CurrentParentType = ParentType::MOVABLE_OBJECT;
         m.CurrentParentId = kToy;
       },
       kid, "as its parent, which hangs under it"},
      {"a child with a CurrentParentType of 7", kKid, nullptr,
       [](CharacterModel& m) { m.CurrentParentType = static_cast<ParentType>(7); }, kid,
       "has the CurrentParentType 7, which cannot be"},
      {"a child at 3e38", kKid, nullptr, [](CharacterModel& m) { m.CurrentPosition = {1, 3e38f, 0}; }, kid,
       "which cannot be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshStore();
    Start();
    const std::vector<Placement> built = Placements();
    std::vector<MovableModel> builtProps = Container().savedMovableObjectModelsList;
    std::vector<CharacterModel> builtKids = Container().savedCharacterObjectModelsList;
    // Played: Spoon moved; then one record damaged.
    saved::Play();
    std::vector<MovableModel> props = PlayerPrefsUtils::MOVABLE_OBJECTS();
    std::vector<CharacterModel> kids = PlayerPrefsUtils::CHARACTER_OBJECTS();
    if (c.prop) c.prop(Record(props, c.id));
    if (c.character) c.character(Record(kids, c.id));
    PlayerPrefsUtils::SetMOVABLE_OBJECTS(props);
    PlayerPrefsUtils::SetCHARACTER_OBJECTS(kids);
    engine::Log::TakeCaptured();

    Start();
    const std::string log = engine::Log::TakeCaptured();
    EXPECT_EQ(Count(log, "the object stays where the scene built it"), 1u) << log;
    EXPECT_EQ(Count(log, "the record of \"" + c.path + "\" "), 1u) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    // The object and everything under it as built; the rest of the play restored.
    for (const Placement& b : built)
      if (b.path.rfind(c.path, 0) == 0) {
        const SceneObject* o = runtime_->activeScene()->FindByPath(b.path);
        ASSERT_NE(o, nullptr) << b.path << " is no longer where it was built";
        EXPECT_EQ(o->localPosition(), b.position) << b.path;
        EXPECT_EQ(o->localScale(), b.scale) << b.path;
        EXPECT_TRUE(o->activeSelf()) << b.path;
      }
    EXPECT_EQ(At("SectionsContainer/B/Layer1/Spoon").localPosition(), Vector3(6, 6, 0));
    // The record is made again from the object as built.
    if (c.prop) {
      EXPECT_EQ(Record(Container().savedMovableObjectModelsList, c.id), Record(builtProps, c.id));
    } else {
      EXPECT_EQ(Record(Container().savedCharacterObjectModelsList, c.id), Record(builtKids, c.id));
    }
  }
}

// The first prop saved in a free hand takes it; a second saved in the same hand stays
// where the scene built it.
TEST_F(WorldTest, ASecondPropSavedInOneHandStaysWhereTheSceneBuiltIt) {
  Start();
  std::vector<MovableModel> props = PlayerPrefsUtils::MOVABLE_OBJECTS();
  for (const std::string& id : {kApple, kPear}) {
    MovableModel& m = Record(props, id);
    m.CurrentParentType = ParentType::CHARACTER;
    m.CurrentParentId = kKid;
    m.HandType = HandType::RIGHTHAND;
    m.CurrentPosition = {0, 0, 0};
  }
  PlayerPrefsUtils::SetMOVABLE_OBJECTS(props);
  engine::Log::TakeCaptured();

  Start();
  const std::string log = engine::Log::TakeCaptured();
  const std::string hand = "SectionsContainer/A/Layer1/Kid/NAME_HAND_RIGHT";
  EXPECT_EQ(At(hand).childCount(), 1);
  EXPECT_NE(runtime_->activeScene()->FindByPath(hand + "/Apple"), nullptr);  // restored first, on Layer1
  EXPECT_EQ(At("SectionsContainer/A/Layer2/Pear").localPosition(), Vector3(-1, 0.25f, 0));
  EXPECT_EQ(Count(log, "which holds \"Apple\"; a hand holds one prop"), 1u) << log;
  // Started again, the same: the kept prop's record now says where it is.
  Start();
  EXPECT_EQ(At(hand).childCount(), 1);
  EXPECT_NE(runtime_->activeScene()->FindByPath("SectionsContainer/A/Layer2/Pear"), nullptr);
}

// A game update adds Peach to a layer: at its end nothing else changes and Peach gets
// a record at its built place; before the others, their identities shift and only a
// migration carries the child's places over.
TEST_F(WorldTest, GameUpdateAddsAnObjectAtTheEndOfALayerOrBeforeOthersWithAMigration) {
  // Apple, Hidden, Plate ... Switch lie on A/Layer1 at sibling indexes 0 to 9.
  const std::vector<std::pair<std::string, std::string>> shifted = {
      {kApple, "A_Layer1_1_(1.00, 0.50, 0.00)"},  {kHidden, "A_Layer1_2_(2.00, 0.50, 0.00)"},
      {kPlate, "A_Layer1_3_(3.00, 0.50, 0.00)"},  {kHolder, "A_Layer1_4_(4.00, 1.00, 0.00)"},
      {kBox, "A_Layer1_5_(5.00, 1.00, 0.00)"},    {kTable, "A_Layer1_6_(6.00, 1.00, 0.00)"},
      {kKid, "A_Layer1_7_(7.00, 1.00, 0.00)"},    {kPile, "A_Layer1_8_(8.00, 1.00, 0.00)"},
      {kAbacus, "A_Layer1_9_(9.00, 1.00, 0.00)"}, {saved::kSwitch, "A_Layer1_10_(0.00, 5.00, 0.00)"}};
  IdentityMigration insertPeach;
  for (const auto& [from, to] : shifted) insertPeach.renames[from] = to;

  struct Case {
    const char* what;
    int index;  // Peach's sibling index on A/Layer1; -1: the end
    std::vector<IdentityMigration> migrations;
    bool placesKept;
  };
  const std::vector<Case> cases = {
      {"at the end", -1, {}, true},
      {"before the others, with its migration", 0, {insertPeach}, true},
      {"before the others, without a migration", 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdentityMigrations::Set({});
    FreshStore();
    Start();
    // Played: Apple onto Layer2, Kid to (7, 3), Cherry into Kid's left hand, the light on.
    std::vector<MovableModel> props = PlayerPrefsUtils::MOVABLE_OBJECTS();
    Record(props, kApple).CurrentParentId = "0_1";
    Record(props, kApple).CurrentPosition = {3, 3, 0};
    MovableModel& cherry = Record(props, kCherry);
    cherry.CurrentParentType = ParentType::CHARACTER;
    cherry.CurrentParentId = kKid;
    cherry.HandType = HandType::RIGHTHAND;  // the left one holds Toy
    PlayerPrefsUtils::SetMOVABLE_OBJECTS(props);
    std::vector<CharacterModel> kids = PlayerPrefsUtils::CHARACTER_OBJECTS();
    Record(kids, kKid).CurrentPosition = {7, 3, 0};
    PlayerPrefsUtils::SetCHARACTER_OBJECTS(kids);
    PlayerPrefsUtils::SetLIGHT_STATES({{saved::kSwitch, true}});
    const std::string played = store_->GetString("MOVABLE_OBJECTS");
    const std::string fixtures = store_->GetString("UNMOVABLE_OBJECTS");

    // The update: Peach, and the migrations that come with it.
    auto addPeach = [&] {
      SceneObject* peach = runtime_->Instantiate(At("SectionsContainer/A/Layer2/Pear"), &At("SectionsContainer/A/Layer1"));
      peach->name = "Peach";
      peach->SetLocalPosition({-3, 0.5f, 0});
      if (c.index >= 0) peach->SetSiblingIndex(c.index);
    };
    IdentityMigrations::Set(c.migrations);
    engine::Log::TakeCaptured();
    Start("World", addPeach);
    Settle();
    const std::string peachId = c.index < 0 ? "A_Layer1_10_(-3.00, 0.50, 0.00)" : "A_Layer1_0_(-3.00, 0.50, 0.00)";
    EXPECT_TRUE(Container().registeredOnThisStart());
    const MovableModel& peach = Record(Container().savedMovableObjectModelsList, peachId);
    EXPECT_EQ(peach.CurrentPosition, Vector3(-3, 0.5f, 0));
    EXPECT_EQ(peach.CurrentParentId, "0_0");
    EXPECT_EQ(store_->GetInt("SAVED_IDENTITY_VERSION", -1), c.migrations.empty() ? -1 : 1);

    const bool kept = c.placesKept;
    const SceneObject* apple = runtime_->activeScene()->FindByPath("SectionsContainer/A/Layer2/Apple");
    EXPECT_EQ(apple && apple->localPosition() == Vector3(3, 3, 0), kept) << "Apple";
    EXPECT_EQ(At("SectionsContainer/A/Layer1/Kid").localPosition() == Vector3(7, 3, 0), kept) << "Kid";
    EXPECT_EQ(runtime_->activeScene()->FindByPath("SectionsContainer/A/Layer1/Kid/NAME_HAND_RIGHT/Cherry") != nullptr,
              kept) << "Cherry";
    EXPECT_EQ(At("SectionsContainer/A/Layer1/Switch").GetComponent<LightBehaviour>()->isLightOn, kept) << "light";
    if (c.index < 0) {
      // Nothing but Peach's record changes: the old text stays, Peach appended at its end.
      const std::string now = store_->GetString("MOVABLE_OBJECTS");
      EXPECT_EQ(now.substr(0, played.size() - 1), played.substr(0, played.size() - 1));
      EXPECT_EQ(store_->GetString("UNMOVABLE_OBJECTS"), fixtures);
    }

    // Peach, moved by the child, is back where it was left on the next start.
    Record(Container().savedMovableObjectModelsList, peachId).CurrentPosition = {-4, 2, 0};
    PlayerPrefsUtils::SetMOVABLE_OBJECTS(Container().savedMovableObjectModelsList);
    const std::string afterUpdate = store_->GetString("MOVABLE_OBJECTS");
    Start("World", addPeach);
    EXPECT_FALSE(Container().registeredOnThisStart());
    EXPECT_EQ(At("SectionsContainer/A/Layer1/Peach").localPosition(), Vector3(-4, 2, 0));
    EXPECT_EQ(store_->GetString("MOVABLE_OBJECTS"), afterUpdate) << "a migration is applied once";
  }
  IdentityMigrations::Set({});
}
