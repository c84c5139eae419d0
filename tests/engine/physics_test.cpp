/*
 * Runs PhysicsWorld through whole frames and checks what colliders report, where bodies end up and
 * what queries answer. PhysicsFixture keeps a runtime, an active scene, the world and one shared
 * text log; the objects its helper builds carry a ContactLog that writes each contact call into
 * that log. Take() returns the log and empties it, so a check covers just what was heard since the
 * one before. Moves and field changes made between steps are felt at the next step, while
 * switching a collider off is felt at once. The table tests reuse one fixture and call Clear()
 * after each case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;  // one frame of this length is one physics step

// Writes every contact call as "Self enter Other", "Self collide Other".
struct ContactLog : ComponentBase<ContactLog> {
  static constexpr const char* kTypeName = "ContactLog";
  std::vector<std::string>* log = nullptr;
  std::function<void(ContactLog&, Collider2D&)> onEnter;  // runs after the line is written
  // A copy, so a test can look at the hit after the step that reported it.
  Collision2D lastCollision;
  explicit ContactLog(std::vector<std::string>* l = nullptr) : log(l) {}
  std::string Me() const { return gameObject()->name; }
  void OnTriggerEnter2D(Collider2D& o) override {
    log->push_back(Me() + " enter " + o.gameObject()->name);
    if (onEnter) onEnter(*this, o);
  }
  void OnTriggerStay2D(Collider2D& o) override { log->push_back(Me() + " stay " + o.gameObject()->name); }
  void OnTriggerExit2D(Collider2D& o) override { log->push_back(Me() + " exit " + o.gameObject()->name); }
  void OnCollisionEnter2D(const Collision2D& c) override {
    log->push_back(Me() + " collide " + c.gameObject()->name);
    lastCollision = c;
  }
};

// None means no Rigidbody2D at all, which is not the same as Static: a static body is enough for a
// trigger contact, a bare collider is not.
enum class Body { None, Dynamic, Kinematic, Static };

const char* Name(Body b) {
  switch (b) {
    case Body::None: return "none";
    case Body::Dynamic: return "dynamic";
    case Body::Kinematic: return "kinematic";
    case Body::Static: return "static";
  }
  return "?";
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : ", ") + x;
  return s;
}

// The members go in reverse order, and TearDown drops the world even before that, while the
// runtime it was built on still stands.
struct PhysicsFixture : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  std::unique_ptr<PhysicsWorld> world;
  std::vector<std::string> log;

  void SetUp() override {
    auto s = std::make_unique<Scene>("Physics");
    scene = s.get();
    runtime.ActivateScene(std::move(s));
    world = std::make_unique<PhysicsWorld>(runtime);
  }
  void TearDown() override { world.reset(); }  // before the runtime

  // An object at local `pos` with a body of that kind (gravity off, so it stays unless
  // told), a logging component and no collider yet.
  SceneObject* Object(const std::string& name, Vector2 pos, Body body = Body::None, SceneObject* parent = nullptr) {
    SceneObject* o = scene->CreateObject(name, parent);
    o->SetLocalPosition(pos);
    // With None the object gets no body of its own; under a parent that has one, its colliders
    // belong to that body.
    if (body != Body::None) {
      auto* rb = o->AddComponent<Rigidbody2D>();
      rb->gravityScale = 0;
      rb->SetBodyType(body == Body::Dynamic     ? RigidbodyType2D::Dynamic
                      : body == Body::Kinematic ? RigidbodyType2D::Kinematic
                                                : RigidbodyType2D::Static);
    }
    o->AddComponent<ContactLog>(&log);
    return o;
  }
  // Size and trigger are plain fields set after the collider was added; the next step reads them.
  BoxCollider2D* Box(SceneObject* o, Vector2 size = {1, 1}, bool trigger = false) {
    auto* c = o->AddComponent<BoxCollider2D>();
    c->size = size;
    c->isTrigger = trigger;
    return c;
  }
  CircleCollider2D* Circle(SceneObject* o, float radius, bool trigger = false) {
    auto* c = o->AddComponent<CircleCollider2D>();
    c->radius = radius;
    c->isTrigger = trigger;
    return c;
  }
  // A frame of kStep holds one physics step, so n counts steps as well as frames.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) runtime.Frame(kStep);
  }
  // Everything goes at the end of a frame; the log starts empty again.
  void Clear() {
    // Destroy only marks the object, so the list of roots does not change under this loop. The
    // frame after it carries the removal out, and its contact lines are thrown away.
    for (auto& root : scene->roots()) Destroy(root.get());
    Step();
    log.clear();
  }
  // Emptying the log here is what makes two checks in a row independent.
  std::string Take() {
    std::string s = Join(log);
    log.clear();
    return s;
  }
};

// --- which pairs report, and when ---

TEST_F(PhysicsFixture, ContactReportsForEachPairOfBodyTypes) {
  const Body kinds[] = {Body::None, Body::Dynamic, Body::Kinematic, Body::Static};
  struct Flags {
    bool triggerA, triggerB;
  };
  const Flags flags[] = {{true, false}, {true, true}, {false, false}};
  for (Body ka : kinds)
    for (Body kb : kinds)
      for (Flags f : flags) {
        SCOPED_TRACE(std::string(Name(ka)) + (f.triggerA ? " trigger" : " solid") + " vs " + Name(kb) +
                     (f.triggerB ? " trigger" : " solid"));
        SceneObject* a = Object("A", {0, 0}, ka);
        // Half a unit apart with boxes one unit wide, so the two overlap by half.
        SceneObject* b = Object("B", {0.5f, 0}, kb);
        Box(a, {1, 1}, f.triggerA);
        Box(b, {1, 1}, f.triggerB);
        bool trigger = f.triggerA || f.triggerB;
        bool anyBody = ka != Body::None || kb != Body::None;
        bool anyDynamic = ka == Body::Dynamic || kb == Body::Dynamic;

        Step();
        std::string begin = Take();
        Step();
        std::string next = Take();
        // Far out of reach, so whatever contact there was ends in the next step.
        b->SetPosition({10, 0});
        Step();
        std::string end = Take();

        if (trigger && anyBody) {
          // A comes first in each pair because its collider was made first.
          EXPECT_EQ(begin, "A enter B, B enter A");
          EXPECT_EQ(next, "A stay B, B stay A");
          EXPECT_EQ(end, "A exit B, B exit A");
        } else if (!trigger && anyDynamic) {
          EXPECT_EQ(begin, "A collide B, B collide A");
          EXPECT_EQ(next, "");  // collisions report their begin only
          EXPECT_EQ(end, "");
        } else {
          EXPECT_EQ(begin + next + end, "");
        }
        Clear();
      }
}

// The sensor child has no body, so it counts as part of its parent's. Two colliders of one body
// are not paired at all, which is why the touching count is 0 and not just the log empty.
TEST_F(PhysicsFixture, CollidersOfOneBodyNeverTouchEachOther) {
  SceneObject* prop = Object("Prop", {0, 0}, Body::Kinematic);
  Box(prop);
  SceneObject* sensor = Object("Sensor", {0, 0}, Body::None, prop);
  BoxCollider2D* feeler = Box(sensor, {0.5f, 0.5f}, true);
  EXPECT_EQ(feeler->attachedRigidbody(), prop->GetComponent<Rigidbody2D>());
  Step(2);
  EXPECT_EQ(Take(), "");
  EXPECT_EQ(world->touchingCount(), 0);
}

// A held prop: kinematic, moved by the game, its sensor child feels a fixture
// without a body; only the sensor's own object hears it, from the next step on.
TEST_F(PhysicsFixture, KinematicSensorMovedByTheGameFeelsAStaticFixtureOnTheNextStep) {
  SceneObject* shelf = Object("Shelf", {0, 0});
  // Covers x -1 to 1. The prop starts at -5, well clear of it.
  Box(shelf, {2, 1});
  SceneObject* prop = Object("Prop", {-5, 0}, Body::Kinematic);
  Box(prop);
  SceneObject* sensor = Object("Sensor", {0, 0}, Body::None, prop);
  Box(sensor, {0.5f, 0.5f}, true);
  Step();
  EXPECT_EQ(Take(), "");

  // Puts the sensor at x 0.25 to 0.75, inside the shelf. The prop's own solid box overlaps the
  // shelf too but says nothing: a solid pair without a dynamic body does not report.
  prop->SetPosition({0.5f, 0});  // as the drag loop does, between steps
  // Moving the object calls nobody by itself; the contact is found by the step.
  EXPECT_EQ(Take(), "");
  Step();
  EXPECT_EQ(Take(), "Shelf enter Sensor, Sensor enter Shelf");
  Step();
  EXPECT_EQ(Take(), "Shelf stay Sensor, Sensor stay Shelf");
  prop->SetPosition({-5, 0});
  Step();
  EXPECT_EQ(Take(), "Shelf exit Sensor, Sensor exit Shelf");
}

TEST_F(PhysicsFixture, ContactsAreReportedInCreationOrder) {
  SceneObject* c1 = Object("C1", {0, 0});
  SceneObject* c2 = Object("C2", {0, 0});
  SceneObject* c3 = Object("C3", {0, 0});
  SceneObject* s = Object("S", {0, 0}, Body::Kinematic);
  Box(c3);  // collider creation order, not object order, decides
  Box(c1);
  Box(c2);
  Box(s, {1, 1}, true);
  Step();
  // C3's box was added first, so its contact leads, then C1 and C2. S has the newest collider and
  // so comes second within each pair.
  EXPECT_EQ(Take(), "C3 enter S, S enter C3, C1 enter S, S enter C1, C2 enter S, S enter C2");
}

// --- contacts that end because something went away ---

TEST_F(PhysicsFixture, TriggerContactsEndWhenAColliderLeavesTheWorld) {
  struct Case {
    const char* name;
    std::function<void(SceneObject* sensor, SceneObject* fixture)> act;
    std::function<void(SceneObject* sensor, SceneObject* fixture)> undo;  // may be empty
    const char* atOnce;     // heard before the next frame
    const char* nextFrame;  // heard during it
  };
  // Switching a collider off ends its contacts at once and tells both sides. Deactivating an
  // object does so too, but that object is no longer active and hears nothing. Changes to a body
  // or to isTrigger are noticed by the next step, and Destroy takes effect at the end of the
  // frame.
  const Case cases[] = {
      {"sensor switched off", [](SceneObject* s, SceneObject*) { s->GetComponent<Collider2D>()->SetEnabled(false); },
       [](SceneObject* s, SceneObject*) { s->GetComponent<Collider2D>()->SetEnabled(true); },
       "Sensor exit Fixture, Fixture exit Sensor", ""},
      {"fixture switched off", [](SceneObject*, SceneObject* f) { f->GetComponent<Collider2D>()->SetEnabled(false); },
       [](SceneObject*, SceneObject* f) { f->GetComponent<Collider2D>()->SetEnabled(true); },
       "Sensor exit Fixture, Fixture exit Sensor", ""},
      {"sensor deactivated", [](SceneObject* s, SceneObject*) { s->SetActive(false); },
       [](SceneObject* s, SceneObject*) { s->SetActive(true); }, "Fixture exit Sensor", ""},
      {"sensor's parent deactivated", [](SceneObject* s, SceneObject*) { s->parent()->SetActive(false); },
       [](SceneObject* s, SceneObject*) { s->parent()->SetActive(true); }, "Fixture exit Sensor", ""},
      {"body no longer simulated",
       [](SceneObject* s, SceneObject*) { s->GetComponentInParent<Rigidbody2D>()->simulated = false; },
       [](SceneObject* s, SceneObject*) { s->GetComponentInParent<Rigidbody2D>()->simulated = true; }, "",
       "Sensor exit Fixture, Fixture exit Sensor"},
      {"body switched off", [](SceneObject* s, SceneObject*) { s->GetComponentInParent<Rigidbody2D>()->SetEnabled(false); },
       [](SceneObject* s, SceneObject*) { s->GetComponentInParent<Rigidbody2D>()->SetEnabled(true); }, "",
       "Sensor exit Fixture, Fixture exit Sensor"},
      {"trigger turned solid", [](SceneObject* s, SceneObject*) { s->GetComponent<Collider2D>()->isTrigger = false; },
       [](SceneObject* s, SceneObject*) { s->GetComponent<Collider2D>()->isTrigger = true; }, "",
       "Sensor exit Fixture, Fixture exit Sensor"},
      // Destroying waits for the end of the frame; the step before it still reports,
      // but not to the dying object.
      {"sensor object destroyed", [](SceneObject* s, SceneObject*) { Destroy(s); }, nullptr, "",
       "Fixture stay Sensor, Fixture exit Sensor"},
      {"sensor collider destroyed", [](SceneObject* s, SceneObject*) { Destroy(s->GetComponent<Collider2D>()); },
       nullptr, "", "Sensor stay Fixture, Fixture stay Sensor, Sensor exit Fixture, Fixture exit Sensor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* holder = Object("Holder", {0, 0}, Body::Kinematic);
    SceneObject* sensor = Object("Sensor", {0, 0}, Body::None, holder);
    Box(sensor, {1, 1}, true);
    SceneObject* fixture = Object("Fixture", {0.5f, 0});
    Box(fixture);
    // Two steps, so the contact has both begun and been held before it is disturbed.
    Step(2);
    EXPECT_EQ(Take(), "Sensor enter Fixture, Fixture enter Sensor, Sensor stay Fixture, Fixture stay Sensor");

    c.act(sensor, fixture);
    EXPECT_EQ(Take(), c.atOnce);
    Step();
    EXPECT_EQ(Take(), c.nextFrame);
    Step();
    EXPECT_EQ(Take(), "");  // nothing more, and no second exit
    EXPECT_EQ(world->touchingCount(), 0);
    // A contact that ended has to be able to begin again as a new one; the destroyed sensors have
    // nothing to undo.
    if (c.undo) {
      c.undo(sensor, fixture);
      Step();
      EXPECT_EQ(Take(), "Sensor enter Fixture, Fixture enter Sensor");
    }
    Clear();
  }
}

// Nothing moves here. The contact starts and ends only because a body appears above the sensor and
// goes away again, so the world has to look up the body anew and not trust the one it found first.
TEST_F(PhysicsFixture, ABodyAddedOrRemovedAboveAColliderChangesWhatItFeels) {
  SceneObject* holder = Object("Holder", {0, 0});
  SceneObject* sensor = Object("Sensor", {0, 0}, Body::None, holder);
  Box(sensor, {1, 1}, true);
  SceneObject* fixture = Object("Fixture", {0.5f, 0});
  Box(fixture);
  Step();
  EXPECT_EQ(Take(), "");  // two colliders without a body
  // The sensor is a child of Holder and now belongs to this body, which makes the pair one that
  // reports.
  auto* body = holder->AddComponent<Rigidbody2D>();
  body->SetBodyType(RigidbodyType2D::Kinematic);
  Step();
  EXPECT_EQ(Take(), "Sensor enter Fixture, Fixture enter Sensor");
  Destroy(body);
  Step();  // the body goes at the end of this frame
  EXPECT_EQ(Take(), "Sensor stay Fixture, Fixture stay Sensor");
  Step();
  EXPECT_EQ(Take(), "Sensor exit Fixture, Fixture exit Sensor");
}

// While both belong to the holder's body they ignore each other. The new body has the same type
// and place as the old one, so the change of owner alone has to start the contact.
TEST_F(PhysicsFixture, AColliderGivenItsOwnBodyStartsFeelingItsFormerBodyMates) {
  SceneObject* holder = Object("Holder", {0, 0}, Body::Kinematic);
  SceneObject* mate = Object("Mate", {0, 0}, Body::None, holder);
  Box(mate);
  SceneObject* sensor = Object("Sensor", {0, 0}, Body::None, holder);
  Box(sensor, {1, 1}, true);
  Step();
  EXPECT_EQ(Take(), "");  // one body
  sensor->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);  // same type, new body
  Step();
  EXPECT_EQ(Take(), "Mate enter Sensor, Sensor enter Mate");
}

// Contact calls change the very pairs being reported. Three boxes touch one sensor, so after the
// callback acts on one contact the report still has others to go through.
TEST_F(PhysicsFixture, CallbacksMayDestroyDeactivateOrSwitchOffWhatTheyTouch) {
  struct Case {
    const char* name;
    // Runs on S only; the boxes just log.
    std::function<void(ContactLog& self, Collider2D& other)> onEnter;
    // Null here and in secondFrame means the text is not checked: the case only has to run
    // through.
    const char* firstFrame;
    const char* secondFrame;
  };
  const Case cases[] = {
      {"destroy the other", [](ContactLog&, Collider2D& o) { Destroy(o.gameObject()); },
       // The dying objects hear nothing; the sensor hears them leave at the end of the frame.
       "S enter B1, S enter B2, S enter B3, S exit B1, S exit B2, S exit B3", ""},
      {"deactivate the other", [](ContactLog&, Collider2D& o) { o.gameObject()->SetActive(false); },
       "S enter B1, S exit B1, S enter B2, S exit B2, S enter B3, S exit B3", ""},
      {"switch the other off", [](ContactLog&, Collider2D& o) { o.SetEnabled(false); },
       // Each B was switched off before its own side heard the begin, so it hears no end.
       "S enter B1, S exit B1, S enter B2, S exit B2, S enter B3, S exit B3", ""},
      // B1 never heard the begin, so it hears no end either.
      {"deactivate itself", [](ContactLog& self, Collider2D&) { self.gameObject()->SetActive(false); }, "S enter B1",
       ""},
      // The dying sensor hears nothing more; the others hear it come and, at the end of
      // the frame, go.
      {"destroy itself", [](ContactLog& self, Collider2D&) { Destroy(self.gameObject()); },
       "S enter B1, B1 enter S, B2 enter S, B3 enter S, B1 exit S, B2 exit S, B3 exit S", ""},
      {"move the other away", [](ContactLog&, Collider2D& o) { o.gameObject()->SetPosition({50, 0}); },
       "S enter B1, B1 enter S, S enter B2, B2 enter S, S enter B3, B3 enter S",
       "S exit B1, B1 exit S, S exit B2, B2 exit S, S exit B3, B3 exit S"},
      {"add a component to itself",
       [](ContactLog& self, Collider2D&) {
         // Grows the object's component list from inside a contact call. The added logs have no
         // onEnter of their own, and the limit of 8 bounds the growth.
         if (self.gameObject()->components().size() < 8) self.gameObject()->AddComponent<ContactLog>(self.log);
       },
       nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* s = Object("S", {0, 0}, Body::Kinematic);
    Box(s, {1, 1}, true);
    s->GetComponent<ContactLog>()->onEnter = c.onEnter;
    SceneObject* bs[3];
    for (int i = 0; i < 3; ++i) {
      // At x 0, 0.2 and 0.4, so all three overlap the sensor at the origin.
      bs[i] = Object("B" + std::to_string(i + 1), {0.2f * static_cast<float>(i), 0});
      Box(bs[i]);
    }
    Step();
    if (c.firstFrame) {
      EXPECT_EQ(Take(), c.firstFrame);
    }
    Step();
    if (c.secondFrame) {
      std::string second = Take();
      // An empty text allows stay lines but no begin or end; any other text has to match in full.
      if (std::string(c.secondFrame).empty()) {
        EXPECT_EQ(second.find("enter"), std::string::npos) << second;
        EXPECT_EQ(second.find("exit"), std::string::npos) << second;
      } else {
        EXPECT_EQ(second, c.secondFrame);
      }
    }
    Clear();
    // No collider may stay registered after its object is gone, whichever way the callback removed
    // it.
    EXPECT_EQ(world->colliderCount(), 0);
  }
}

// The sides that go with the scene hear nothing. Local and Other touch each other as well, and
// since both go, their contact ends without a line.
TEST_F(PhysicsFixture, UnloadingASceneTellsOnlyTheSurvivingSide) {
  SceneObject* keeper = Object("Keeper", {0, 0}, Body::Kinematic);
  Box(keeper, {1, 1}, true);
  runtime.DontDestroyOnLoad(keeper);
  SceneObject* local = Object("Local", {0, 0});
  Box(local);
  SceneObject* other = Object("Other", {0, 0}, Body::Static);
  Box(other, {1, 1}, true);
  Step();
  log.clear();
  // The fixture's scene pointer still names the old scene after this, so Object() and Clear() are
  // not for use from here on.
  runtime.ActivateScene(std::make_unique<Scene>("Next"));
  // Heard during the change of scene, before any step has run.
  EXPECT_EQ(Take(), "Keeper exit Local, Keeper exit Other");
  Step();
  EXPECT_EQ(Take(), "");
  // The Keeper's own collider, which moved out of the old scene before it was unloaded.
  EXPECT_EQ(world->colliderCount(), 1);
}

// --- bodies moving, landing, bouncing ---

TEST_F(PhysicsFixture, FallingBoxStopsOnAFloorAndRestsStill) {
  struct Case {
    const char* name;
    Body floor;
    bool startKinematic;  // a held prop let go: kinematic first, then dynamic
  };
  const Case cases[] = {{"floor without a body", Body::None, false},
                        {"static floor", Body::Static, false},
                        {"kinematic floor", Body::Kinematic, false},
                        {"released after being held", Body::None, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* floor = Object("Floor", {0, -0.5f}, c.floor);
    Box(floor, {20, 1});  // top at y = 0
    SceneObject* box = Object("Box", {0.3f, 3}, c.startKinematic ? Body::Kinematic : Body::Dynamic);
    Box(box);
    auto* rb = box->GetComponent<Rigidbody2D>();
    // Object() had set it to 0; with 3.5 the box lands well above the 5 units/s asked for below.
    rb->gravityScale = 3.5f;
    if (c.startKinematic) {
      // Gravity is set, but a kinematic body does not follow it.
      Step(10);
      EXPECT_FLOAT_EQ(box->position().y, 3.0f);  // held: does not fall
      rb->SetBodyType(RigidbodyType2D::Dynamic);
    }
    int steps = 0;
    // Runs until something is logged. The limit of 200 steps, 4 seconds, ends the loop when the
    // box never lands.
    while (log.empty() && steps < 200) {
      Step();
      ++steps;
    }
    ASSERT_EQ(Take(), "Floor collide Box, Box collide Floor");
    // The box's own record of the hit, so the normal points at the box, and the relative velocity
    // is the floor's as seen from the box.
    const Collision2D& hit = box->GetComponent<ContactLog>()->lastCollision;
    EXPECT_NEAR(hit.normal().x, 0, 1e-5);
    EXPECT_NEAR(hit.normal().y, 1, 1e-5);  // from the floor towards the box
    EXPECT_GT(hit.relativeVelocity.y, 5.0f);  // the floor coming up at the falling box
    EXPECT_EQ(hit.otherRigidbody, rb);
    EXPECT_NEAR(box->position().y, 0.5f, 1e-3);

    // lo and hi bracket the height over 200 more steps. A box that sank slowly or trembled would
    // widen the gap even if its last position looked right.
    float lo = box->position().y, hi = lo;
    for (int i = 0; i < 200; ++i) {
      Step();
      lo = std::min(lo, box->position().y);
      hi = std::max(hi, box->position().y);
    }
    EXPECT_NEAR(lo, 0.5f, 1e-3);
    EXPECT_LT(hi - lo, 1e-4f);
    EXPECT_NEAR(box->position().x, 0.3f, 1e-5);
    EXPECT_NEAR(rb->velocity.y, 0, 1e-3);
    EXPECT_EQ(Take(), "");  // one begin, however long it rests
    Clear();
  }
}

// The radii add up to 0.6, so a ball dropped from y 3 straight above the rim falls 2.4 units and
// meets it at nearly 7 units/s. With bounciness 0.5 it has to leave at half of that, within 2
// percent of the impact.
TEST_F(PhysicsFixture, BallBouncesOffARimByItsBounciness) {
  struct Case {
    float bounciness;
    float x;  // off the rim's centre: the ball is turned aside
  };
  const Case cases[] = {{0, 0}, {0.5f, 0}, {0.8f, 0}, {0.8f, 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("bounciness " + std::to_string(c.bounciness) + " at x " + std::to_string(c.x));
    SceneObject* rim = Object("Rim", {0, 0});
    Circle(rim, 0.1f);
    SceneObject* ball = Object("Ball", {c.x, 3}, Body::Dynamic);
    Circle(ball, 0.5f);
    auto* rb = ball->GetComponent<Rigidbody2D>();
    rb->gravityScale = 1;
    rb->bounciness = c.bounciness;
    rb->friction = 0;
    int steps = 0;
    while (log.empty() && steps < 200) {
      Step();
      ++steps;
    }
    ASSERT_FALSE(log.empty());
    // Taken from the contact and not from the body, whose velocity has already been turned round
    // by the same step.
    float impact = ball->GetComponent<ContactLog>()->lastCollision.relativeVelocity.Magnitude();
    float after = rb->velocity.Magnitude();
    EXPECT_GT(impact, 5.0f);
    // Head on, the speed after the hit is bounciness times impact. Off centre the normal is
    // tilted, so only the direction is checked, and that the ball gained no speed.
    if (c.x == 0) {
      EXPECT_NEAR(rb->velocity.y, c.bounciness * impact, 0.02f * impact);
      EXPECT_NEAR(rb->velocity.x, 0, 1e-4);
    } else {
      EXPECT_GT(rb->velocity.x, 0.5f);  // turned to the side it came down on
      EXPECT_LE(after, impact * 1.001f);
    }
    Clear();
  }
}

// Starts the box exactly on the floor, sliding at 2 units/s for 100 steps, 2 seconds. Without
// friction it keeps its speed and travels 4 units, far from the end of a floor 200 wide.
TEST_F(PhysicsFixture, SlidingSlowsByFriction) {
  for (float friction : {0.0f, 0.4f}) {
    SCOPED_TRACE(friction);
    SceneObject* floor = Object("Floor", {0, -0.5f});
    Box(floor, {200, 1});
    SceneObject* box = Object("Box", {0, 0.5f}, Body::Dynamic);
    Box(box);
    auto* rb = box->GetComponent<Rigidbody2D>();
    rb->gravityScale = 1;
    rb->friction = friction;
    rb->velocity = {2, 0};
    Step(100);
    if (friction == 0) {
      EXPECT_NEAR(rb->velocity.x, 2, 1e-4);
    } else {
      EXPECT_NEAR(rb->velocity.x, 0, 1e-4);  // 0.4 * 9.81 slows 2 units/s to rest in about half a second
    }
    EXPECT_NEAR(box->position().y, 0.5f, 1e-3);
    Clear();
  }
}

// The boxes overlap by 0.4. They have to come apart to a full unit within 30 steps, each giving
// way by 0.2, so the sum of their x stays 0.6. The contact is reported once, however long the push
// takes.
TEST_F(PhysicsFixture, OverlappingDynamicBodiesDriftApart) {
  SceneObject* a = Object("A", {0, 0}, Body::Dynamic);
  SceneObject* b = Object("B", {0.6f, 0}, Body::Dynamic);
  Box(a);
  Box(b);
  Step(30);
  EXPECT_EQ(Take(), "A collide B, B collide A");
  EXPECT_GT(b->position().x - a->position().x, 0.99f);
  EXPECT_NEAR(a->position().x + b->position().x, 0.6f, 1e-4);  // equal masses share the push
}

// A resting collider's plain shape fields, written by game code between steps, are read
// at the next step: each change moves where the collider answers a point.
TEST_F(PhysicsFixture, ShapeFieldsWrittenAtRestTakeEffectAtTheNextStep) {
  struct Case {
    const char* name;
    std::function<Collider2D*(PhysicsFixture&, SceneObject*)> make;
    std::function<void(Collider2D&)> change;
    Vector2 left, inside;  // inside before the change only; inside after it
  };
  // Each pair of points brackets one change. The box goes from 1 x 1 to 4 x 0.5: y 0.4 was within
  // half its height of 0.5 and is outside 0.25, while x 1.5 is now within half its width of 2.
  const Case cases[] = {
      {"box size", [](PhysicsFixture& f, SceneObject* o) { return f.Box(o); },
       [](Collider2D& c) { static_cast<BoxCollider2D&>(c).size = {4, 0.5f}; }, {0, 0.4f}, {1.5f, 0}},
      {"box offset", [](PhysicsFixture& f, SceneObject* o) { return f.Box(o); },
       [](Collider2D& c) { c.offset = {3, 0}; }, {0, 0}, {3, 0}},
      {"circle radius", [](PhysicsFixture& f, SceneObject* o) { return f.Circle(o, 0.5f); },
       [](Collider2D& c) { static_cast<CircleCollider2D&>(c).radius = 0.2f; }, {0.4f, 0}, {0.1f, 0}},
      {"circle offset", [](PhysicsFixture& f, SceneObject* o) { return f.Circle(o, 0.5f); },
       [](Collider2D& c) { c.offset = {0, -3}; }, {0, 0}, {0, -3}},
      {"polygon points", [](PhysicsFixture&, SceneObject* o) -> Collider2D* { return o->AddComponent<PolygonCollider2D>(); },
       [](Collider2D& c) { static_cast<PolygonCollider2D&>(c).points = {{1, -0.5f}, {3, -0.5f}, {3, 0.5f}, {1, 0.5f}}; },
       {0, 0}, {2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = Object("Shape", {0, 0});
    Collider2D* col = c.make(*this, o);
    // Several steps with nothing changing, so the collider is truly at rest when its field is
    // written.
    Step(3);
    // Shows that the point was inside at first; without it the check after the change could pass
    // on a shape that never covered it.
    ASSERT_TRUE(col->OverlapPoint(c.left));
    c.change(*col);
    Step();
    EXPECT_FALSE(col->OverlapPoint(c.left));
    EXPECT_TRUE(col->OverlapPoint(c.inside));
    Clear();
  }
}

// At rest the world looks only at the colliders of objects that moved: each way a
// collider can come to stand elsewhere, or to answer differently, still reaches it at
// the next step, also after a first change was read and a second one followed.
TEST_F(PhysicsFixture, EveryWayAColliderChangesAtRestReachesTheNextStep) {
  struct Case {
    const char* name;
    // Gets the whole chain, grandparent, parent and shape, so a case can act at any level above
    // the collider.
    std::function<void(PhysicsFixture& f, SceneObject* grand, SceneObject* parent, SceneObject* shape, Collider2D& c)> change;
    Vector2 inside;  // answered after the change; the origin no longer
  };
  // The shape sits at x 1 under two parents at the origin. Grand moved to (0, 4) carries it to (1,
  // 4), and Parent turned by 180 degrees swings it to (-1, 0).
  const Case cases[] = {
      {"its object moves", [](PhysicsFixture&, SceneObject*, SceneObject*, SceneObject* o, Collider2D&) { o->SetLocalPosition({4, 0}); }, {4, 0}},
      {"an ancestor moves", [](PhysicsFixture&, SceneObject* g, SceneObject*, SceneObject*, Collider2D&) { g->SetLocalPosition({0, 4}); }, {1, 4}},
      {"an ancestor turns", [](PhysicsFixture&, SceneObject*, SceneObject* p, SceneObject*, Collider2D&) { p->SetLocalEulerAngles({0, 0, 180}); }, {-1, 0}},
      {"moved twice, read between",
       [](PhysicsFixture&, SceneObject*, SceneObject*, SceneObject* o, Collider2D&) {
         // If reading the matrix also cleared the world's own note of the move, the second one
         // would be lost and the collider would answer at 3.
         o->SetLocalPosition({3, 0});
         (void)o->position();  // the world matrix is read (clean again) before the second move
         o->SetLocalPosition({5, 0});
       },
       {5, 0}},
      {"moved under another parent",
       [](PhysicsFixture& f, SceneObject*, SceneObject*, SceneObject* o, Collider2D&) {
         // The false keeps the local position, so x 1 under a parent at (0, -6) gives (1, -6).
         o->SetParent(f.Object("Other", {0, -6}), false);
       },
       {1, -6}},
      {"its shape grows at rest", [](PhysicsFixture&, SceneObject*, SceneObject*, SceneObject*, Collider2D& c) { c.offset = {0, 7}; }, {1, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* grand = Object("Grand", {0, 0});
    SceneObject* parent = Object("Parent", {0, 0}, Body::None, grand);
    SceneObject* shape = Object("Shape", {1, 0}, Body::None, parent);
    Collider2D* col = Box(shape, {1, 1});
    Step(3);
    ASSERT_TRUE(col->OverlapPoint({1, 0}));
    c.change(*this, grand, parent, shape, *col);
    Step();
    EXPECT_FALSE(col->OverlapPoint({1, 0}));
    EXPECT_TRUE(col->OverlapPoint(c.inside));
    Clear();
  }
}

// Moves its object and has it destroyed after the frame's physics step: the mark
// outlives the object until the next step.
struct MoveAndGo : ComponentBase<MoveAndGo> {
  static constexpr const char* kTypeName = "MoveAndGo";
  void Update() override {
    gameObject()->SetLocalPosition({0, 2});
    Destroy(gameObject());
  }
};

// An object that moved and then went before the next step, and one whose collider left
// the world before it moved, are passed over (run under the sanitizers).
TEST_F(PhysicsFixture, AMovedObjectThatGoesBeforeTheStepIsPassedOver) {
  SceneObject* gone = Object("Gone", {0, 0});
  Box(gone);
  SceneObject* left = Object("Left", {3, 0});
  BoxCollider2D* leaving = Box(left);
  SceneObject* stays = Object("Stays", {6, 0});
  BoxCollider2D* staying = Box(stays);
  Step(2);
  gone->AddComponent<MoveAndGo>();
  // Before the move below: with its only collider out of the world nobody should still be watching
  // this object, which the null observer confirms.
  leaving->SetEnabled(false);
  left->SetLocalPosition({3, 2});
  stays->SetLocalPosition({6, 2});
  // Gone moves and goes in the first frame, so the second step is the one that meets what was
  // noted about it.
  Step(2);
  EXPECT_TRUE(staying->OverlapPoint({6, 2}));
  EXPECT_FALSE(staying->OverlapPoint({6, 0}));
  EXPECT_EQ(left->transformObserver(), nullptr);
  EXPECT_NE(stays->transformObserver(), nullptr);
  // Ahead of TearDown, which then resets an empty pointer. The object outlives the world here, so
  // an observer left on it would point at nothing.
  world.reset();  // the world lets go of the objects it observed
  EXPECT_EQ(stays->transformObserver(), nullptr);
}

// --- queries ---

TEST_F(PhysicsFixture, PointAndRayQueriesWithMasksAndReach) {
  SceneObject* prop = Object("Prop", {0, 0});
  Box(prop, {2, 2});
  SceneObject* sensor = Object("Sensor", {0, 0});
  sensor->layer = kLayerIgnoreRaycast;
  Circle(sensor, 0.5f, true);
  SceneObject* tappable = Object("Tappable", {5, 0});
  tappable->layer = 8;
  Box(tappable);
  SceneObject* far = Object("Far", {50, 0});
  Box(far);

  auto name = [](Collider2D* c) { return c ? c->gameObject()->name : std::string("-"); };
  struct PointCase {
    Vector2 point;
    int mask;
    const char* expect;
  };
  // At the origin Prop and Sensor overlap. With both layers asked for, the older collider Prop
  // answers; the sensor shows only when its layer is asked for alone.
  const PointCase points[] = {
      {{0, 0}, -1, "Prop"},      {{0, 0}, -261, "Prop"},      {{0, 0}, 1 << 2, "Sensor"},
      {{0.9f, 0.9f}, -1, "Prop"}, {{5, 0}, -261, "-"},         {{5, 0}, 256, "Tappable"},
      {{3, 0}, -1, "-"},         {{5.5f, 0.5f}, 256, "Tappable"},  // edges count
  };
  for (const PointCase& c : points) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y) + " mask " + std::to_string(c.mask));
    EXPECT_EQ(name(world->OverlapPoint(c.point, c.mask)), c.expect);
    EXPECT_EQ(name(Physics2D::OverlapPoint(c.point, c.mask)), c.expect);
  }

  struct RayCase {
    Vector2 origin, direction;
    float distance;
    int mask;
    const char* expect;
    float hitDistance;
    Vector2 normal;
  };
  const float inf = Physics2D::kUnlimited;
  // Distances run to the face that is met: Prop is 2 wide, so from x -10 to -1 is 9, and
  // Tappable's near face at 4.5 gives 14.5. A ray that starts inside hits at distance 0 with the
  // normal facing back along it, and a zero direction tests just the point, with no normal.
  const RayCase rays[] = {
      {{-10, 0}, {1, 0}, 100, -1, "Prop", 9, {-1, 0}},
      {{-10, 0}, {2, 0}, 100, -1, "Prop", 9, {-1, 0}},  // the direction's length does not matter
      {{-10, 0}, {1, 0}, 8.9f, -1, "-", 0, {}},         // out of reach
      {{-10, 0}, {1, 0}, 100, 256, "Tappable", 14.5f, {-1, 0}},
      {{0, 5}, {0, -1}, 100, -261, "Prop", 4, {0, 1}},
      {{0, 0}, {1, 0}, 100, -261, "Prop", 0, {-1, 0}},  // starts inside
      {{0, 0}, {0, 0}, 100, -261, "Prop", 0, {}},       // the finger query: a point
      {{5, 0}, {0, 0}, 100, 256, "Tappable", 0, {}},
      {{40, 0}, {1, 0}, inf, -261, "Far", 9.5f, {-1, 0}},
      {{40, 0}, {-1, 0}, inf, 256, "Tappable", 34.5f, {1, 0}},
  };
  for (const RayCase& c : rays) {
    SCOPED_TRACE(std::to_string(c.origin.x) + "," + std::to_string(c.origin.y) + " dir " +
                 std::to_string(c.direction.x) + "," + std::to_string(c.direction.y) + " reach " +
                 std::to_string(c.distance) + " mask " + std::to_string(c.mask));
    RaycastHit2D hit = Physics2D::Raycast(c.origin, c.direction, c.distance, c.mask);
    EXPECT_EQ(name(hit.collider), c.expect);
    // For a miss the name was all there is to check.
    if (!hit) continue;
    EXPECT_NEAR(hit.distance, c.hitDistance, 1e-4);
    EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-5);
    EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-5);
    // Brought to length 1, since the distance is in world units whatever length the direction had.
    // A zero direction stays zero, so the expected point is the origin of the query.
    Vector2 dir = c.direction.SqrMagnitude() > 0 ? c.direction / c.direction.Magnitude() : Vector2{};
    EXPECT_NEAR(hit.point.x, c.origin.x + dir.x * c.hitDistance, 1e-4);
    // The fraction is distance over reach, which has no use when the reach is unlimited.
    if (std::isfinite(c.distance)) {
      EXPECT_NEAR(hit.fraction, c.hitDistance / c.distance, 1e-5);
    }
  }

  // Distances are written in tenths to keep rounding noise out of the text. The sensor's circle of
  // radius 0.5 begins at x -0.5, 9.5 from the start, so it reads 95.
  std::string all;
  for (const RaycastHit2D& h : Physics2D::RaycastAll({-10, 0}, {1, 0}, 100, -1))
    all += h.collider->gameObject()->name + "@" + std::to_string(std::lround(h.distance * 10)) + " ";
  EXPECT_EQ(all, "Prop@90 Sensor@95 Tappable@145 Far@595 ");

  std::vector<Collider2D*> under;
  world->OverlapPointAll({0, 0}, under, -1);
  ASSERT_EQ(under.size(), 2u);
  EXPECT_EQ(name(under[0]), "Prop");  // creation order without a draw order
  // The input layer ranks by drawing: here the sensor is drawn on top.
  world->SetDrawOrder([](const Collider2D& a, const Collider2D& b) {
    return a.gameObject()->name == "Sensor" && b.gameObject()->name != "Sensor";
  });
  EXPECT_EQ(name(world->OverlapPoint({0, 0}, -1)), "Sensor");
  // A ray without direction meets everything at distance 0, so the draw order decides. The moving
  // ray below meets Prop at 9 and Sensor at 9.5, and distance comes first.
  EXPECT_EQ(name(world->Raycast({0, 0}, {0, 0}, 100, -1).collider), "Sensor");
  EXPECT_EQ(name(world->Raycast({-10, 0}, {1, 0}, 100, -1).collider), "Prop");  // nearer still wins
  world->SetDrawOrder(nullptr);

  // The sensor answered to this mask before. It is a trigger, so with the flag off it is passed
  // over even when its layer is asked for.
  world->queriesHitTriggers = false;
  EXPECT_EQ(name(world->OverlapPoint({0, 0}, 1 << 2)), "-");
  world->queriesHitTriggers = true;
}

// Distance is measured from the centre to the nearest point of the shape itself, and it is 0
// inside it. From (1.5, 1.5) the corners of Box and Tappable are both sqrt 2, about 1.414, away:
// 1.4 misses them and 1.42 takes both, the older Box first. A NaN centre or radius finds nothing.
TEST_F(PhysicsFixture, CircleQueriesListWhatComesWithinReachNearestFirst) {
  Box(Object("Box", {0, 0}));  // 1 x 1: its corner (0.5, 0.5)
  Circle(Object("Ball", {3, 0}), 0.5f);
  SceneObject* tappable = Object("Tappable", {0, 3});
  tappable->layer = 8;
  Box(tappable);
  struct Case {
    Vector2 center;
    float radius;
    int mask;
    const char* expect;
  } cases[] = {
      {{0, 0}, 0, -1, "Box "},                   // inside: distance 0
      {{1.4f, 0}, 1.0f, -1, "Box "},             // 0.9 from the box, 1.1 from the ball
      {{1.4f, 0}, 1.2f, -1, "Box Ball "},
      {{2.0f, 0}, 1.6f, -1, "Ball Box "},        // nearest first
      {{1.5f, 1.5f}, 1.4f, -1, ""},              // the corner is sqrt 2 away, though the box's bounds are nearer
      {{1.5f, 1.5f}, 1.42f, -1, "Box Tappable "},
      {{0, 1.4f}, 1.2f, -1, "Box Tappable "},
      {{0, 1.4f}, 1.2f, -261, "Box "},           // the tappable's layer is left out
      {{0, 1.4f}, 1.2f, 256, "Tappable "},
      {{NAN, 0}, 1, -1, ""},
      {{0, 0}, NAN, -1, ""},
  };
  for (const Case& c : cases) {
    std::string names;
    for (Collider2D* hit : Physics2D::OverlapCircleAll(c.center, c.radius, c.mask)) names += hit->gameObject()->name + " ";
    EXPECT_EQ(names, c.expect) << c.center.x << "," << c.center.y << " within " << c.radius;
  }
}

// Two kinds of change reach queries at different times. Adding a collider or switching it off
// counts at once, but a moved object is still found at its old place until SyncTransforms or a
// step reads it.
TEST_F(PhysicsFixture, QueriesSeeTheLastStepUntilSynced) {
  SceneObject* prop = Object("Prop", {0, 0});
  Box(prop);
  EXPECT_NE(world->OverlapPoint({0, 0}), nullptr);  // switched on: found at once
  prop->SetPosition({3, 0});
  EXPECT_NE(world->OverlapPoint({0, 0}), nullptr);
  world->SyncTransforms();
  EXPECT_EQ(world->OverlapPoint({0, 0}), nullptr);
  EXPECT_NE(world->OverlapPoint({3, 0}), nullptr);
  prop->GetComponent<Collider2D>()->SetEnabled(false);
  EXPECT_EQ(world->OverlapPoint({3, 0}), nullptr);
}

// A frame's input starts with every collider where its object now is, step or no step.
TEST_F(PhysicsFixture, EachFramesInputSeesCollidersWhereTheyAre) {
  SceneObject* prop = Object("Prop", {0, 0});
  Box(prop);
  prop->SetPosition({3, 0});
  // Called directly and without a frame, so no physics step can have done the update instead.
  world->Input();
  EXPECT_EQ(world->OverlapPoint({0, 0}), nullptr);
  EXPECT_NE(world->OverlapPoint({3, 0}), nullptr);
}

// Shapes follow the object's world transform: rotation, scale, mirroring, parents.
TEST_F(PhysicsFixture, ShapesFollowTheWorldTransform) {
  struct Case {
    const char* name;
    std::function<Collider2D*(PhysicsFixture&)> make;
    // The inside and outside points sit close to the edges, so a wrong scale, turn or offset
    // changes the answer for at least one of them.
    std::vector<Vector2> inside, outside;
    Vector2 boundsCenter, boundsSize;
  };
  const Case cases[] = {
      {"box turned 90 degrees",
       [](PhysicsFixture& f) {
         // A 4 x 0.5 box stood on end reaches 2 up and down but only 0.25 to the sides.
         SceneObject* o = f.Object("T", {0, 0});
         o->SetLocalEulerAngles({0, 0, 90});
         return f.Box(o, {4, 0.5f});
       },
       {{0, 1.9f}, {0.2f, -1.9f}},
       {{1.5f, 0}, {0.3f, 0}},
       {0, 0},
       {0.5f, 4}},
      {"child box of a scaled, moved parent",
       [](PhysicsFixture& f) {
         // The child lands at 10 + 2 x 1 = 12, and its offset of 0.5 is doubled too, so the centre
         // is (12, 1) and the box covers x 11 to 13 and y 0 to 2.
         SceneObject* p = f.Object("P", {10, 0});
         p->SetLocalScale({2, 2, 1});
         SceneObject* o = f.Object("T", {0, 0}, Body::None, p);
         o->SetLocalPosition({1, 0, 0});
         BoxCollider2D* b = f.Box(o);
         b->offset = {0, 0.5f};
         return b;
       },
       {{12.9f, 1.9f}, {11.1f, 0.1f}},
       {{13.1f, 1}, {12, -0.1f}},
       {12, 1},
       {2, 2}},
      {"mirrored triangle",
       [](PhysicsFixture& f) {
         // A negative scale also turns the order of the points from counter-clockwise to
         // clockwise, so the shape has to cope with both.
         SceneObject* o = f.Object("T", {0, 0});
         o->SetLocalScale({-1, 1, 1});
         auto* poly = o->AddComponent<PolygonCollider2D>();
         poly->points = {{0, 0}, {1, 0}, {0, 1}};
         return poly;
       },
       {{-0.3f, 0.3f}},
       {{0.3f, 0.3f}, {-0.6f, 0.6f}},
       {-0.5f, 0.5f},
       {1, 1}},
      {"concave L outline, turned the other way round",
       [](PhysicsFixture& f) {
         // The point (1.5, 1.5) lies in the notch: inside the 2 x 2 bounds, but not in the shape.
         SceneObject* o = f.Object("T", {0, 0});
         auto* poly = o->AddComponent<PolygonCollider2D>();
         poly->points = {{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}};  // clockwise
         return poly;
       },
       {{0.5f, 1.5f}, {1.5f, 0.5f}, {0.5f, 0.5f}},
       {{1.5f, 1.5f}},
       {1, 1},
       {2, 2}},
      {"circle under an uneven scale takes the larger",
       [](PhysicsFixture& f) {
         // A circle stays a circle: 0.5 times the larger scale of 3 gives radius 1.5 in every
         // direction, so x 1.4 is inside although x is not scaled.
         SceneObject* o = f.Object("T", {0, 0});
         o->SetLocalScale({1, 3, 1});
         return f.Circle(o, 0.5f);
       },
       {{1.4f, 0}},
       {{1.6f, 0}},
       {0, 0},
       {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Collider2D* col = c.make(*this);
    Step();
    // Only one collider exists at a time, so a hit has to be that very one and a miss has to be
    // null.
    for (Vector2 p : c.inside) EXPECT_EQ(world->OverlapPoint(p, -1), col) << p.x << "," << p.y;
    for (Vector2 p : c.outside) EXPECT_EQ(world->OverlapPoint(p, -1), nullptr) << p.x << "," << p.y;
    Bounds b = col->bounds();
    EXPECT_NEAR(b.center.x, c.boundsCenter.x, 1e-4);
    EXPECT_NEAR(b.center.y, c.boundsCenter.y, 1e-4);
    EXPECT_NEAR(b.size().x, c.boundsSize.x, 1e-4);
    EXPECT_NEAR(b.size().y, c.boundsSize.y, 1e-4);
    Clear();
  }
}

// --- bad input ---

TEST_F(PhysicsFixture, BrokenShapesAndValuesAreLoggedAndLeftOut) {
  // Capture is a global switch, so it is turned off again once the text has been taken.
  Log::SetCapture(true);
  SceneObject* sensor = Object("Sensor", {0, 0}, Body::Kinematic);
  Box(sensor, {1, 1}, true);

  SceneObject* nan = Object("NotANumber", {0, 0});
  Box(nan);
  nan->SetPosition({NAN, 0});
  SceneObject* line = Object("Line", {0, 0});
  // Three points on one line enclose no area, so there is no shape to build.
  line->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {1, 0}, {2, 0}};
  SceneObject* bow = Object("Bow", {0, 0});
  bow->AddComponent<PolygonCollider2D>()->points = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}};  // crosses itself
  SceneObject* fall = Object("Falling", {0, 0}, Body::Dynamic);
  // Has a body but no collider; it is here for the log line about its velocity only.
  fall->GetComponent<Rigidbody2D>()->velocity = {INFINITY, 0};
  Step(2);
  // A reach that is not a number finds nothing, and the refusal is logged as a ray query.
  EXPECT_EQ(world->Raycast({0, 0}, {1, 0}, NAN, -1).collider, nullptr);
  std::string logged = Log::TakeCaptured();
  Log::SetCapture(false);
  EXPECT_NE(logged.find("ray query"), std::string::npos) << logged;
  EXPECT_NE(logged.find("NotANumber"), std::string::npos) << logged;
  EXPECT_NE(logged.find("Line"), std::string::npos) << logged;
  EXPECT_NE(logged.find("Bow"), std::string::npos) << logged;
  EXPECT_NE(logged.find("Falling"), std::string::npos) << logged;
  // The bow stands in as its hull; the rest take no part.
  EXPECT_EQ(Take(), "Sensor enter Bow, Bow enter Sensor, Sensor stay Bow, Bow stay Sensor");
}

}  // namespace

namespace {

// Counts the trigger contacts that begin and needs no shared log.
struct Feeler : engine::ComponentBase<Feeler> {
  static constexpr const char* kTypeName = "Feeler";
  int entered = 0;
  void OnTriggerEnter2D(engine::Collider2D&) override { ++entered; }
};

// Two layers told to ignore each other: a falling solid box passes a solid static one of
// the other layer, stops on a third layer's floor, and trigger contacts still report.
TEST(PhysicsLayers, IgnoredLayersPassThroughWhileTriggersStillFeel) {
  engine::Runtime runtime;
  engine::PhysicsWorld world(runtime);
  // Both boxes are on layer 9, so the pair to ignore is the layer with itself. The floor stays on
  // layer 0, and 9 against 0 still collides.
  world.IgnoreLayerCollision(9, 9);
  EXPECT_TRUE(world.GetIgnoreLayerCollision(9, 9));
  EXPECT_FALSE(world.GetIgnoreLayerCollision(0, 9));
  auto owned = std::make_unique<engine::Scene>("S");
  engine::SceneObject* floor = owned->CreateObject("Floor");
  floor->SetLocalPosition({0, -5, 0});
  floor->AddComponent<engine::BoxCollider2D>()->size = {10, 1};
  engine::SceneObject* resting = owned->CreateObject("Resting");
  resting->layer = 9;
  resting->SetLocalPosition({0, -2, 0});
  resting->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
  resting->AddComponent<engine::BoxCollider2D>();
  engine::SceneObject* falling = owned->CreateObject("Falling");
  falling->layer = 9;
  falling->AddComponent<engine::Rigidbody2D>();
  falling->AddComponent<engine::BoxCollider2D>();
  // A child of the falling box without a body of its own, so it moves with that body and does not
  // feel the box it rides on.
  engine::SceneObject* sensor = owned->CreateObject("Sensor", falling);
  sensor->layer = 9;
  auto* trigger = sensor->AddComponent<engine::BoxCollider2D>();
  trigger->isTrigger = true;
  auto* feeler = sensor->AddComponent<Feeler>();
  // The runtime takes the scene over, and the raw pointers above stay good because it keeps the
  // objects.
  runtime.ActivateScene(std::move(owned));
  for (int i = 0; i < 150; ++i) runtime.Frame(0.02f);
  // The floor's top is at -4.5, so the box rests with its centre at -4. Had the resting box
  // stopped it, the centre would have stayed at -1.
  EXPECT_NEAR(falling->position().y, -4.0f, 0.05f);  // on the floor, not on the resting box at -1.5
  EXPECT_GE(feeler->entered, 1);                     // its sensor felt the resting box on the way
}

}  // namespace
