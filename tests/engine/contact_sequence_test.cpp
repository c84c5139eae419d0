// Enter / stay / exit sequences of small scenes moved step by step: what every game
// component hears, in order, must not change when the world learns to skip work
// (cached transforms, pairs left alone while neither side moves, calls only to handlers).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/trigger_stay_listener.h"

using namespace engine;

namespace {

// Plays small scenes one physics step at a time and compares the contact calls their components
// receive with the text expected for each step. Recording components append a line per call to a
// log that the scene's SequenceWorld owns, and Take joins those lines and empties the log. The
// tables pair an action with the text it must produce: Play builds a scene, runs the action,
// advances one frame, then compares. A few tests drive the same world by hand, one of them working
// out its expected text from plain overlap arithmetic. Order inside the text matters as much as
// content, so the order in which a scene makes its colliders and components is part of each case.
constexpr float kStep = 0.02f;  // one frame of this length is one physics step

// Writes "Self enter Other" and the like; `tag` tells two recorders of one object apart.
struct Recorder : ComponentBase<Recorder> {
  static constexpr const char* kTypeName = "Recorder";
  // Borrowed, not owned: the log must outlive the recorder. It is used without a null check, so a
  // recorder made with the default argument must be given a log before its first call.
  std::vector<std::string>* log = nullptr;
  std::string tag;
  Recorder(std::vector<std::string>* l = nullptr, std::string t = "") : log(l), tag(std::move(t)) {}
  // The tag goes on the listener's own name only. The other side is named by its object alone, so
  // "Hoop2 enter Ring" means the recorder tagged 2 on Hoop heard Ring.
  void Say(const char* what, Collider2D& o) { log->push_back(gameObject()->name + tag + " " + what + " " + o.gameObject()->name); }
  void OnTriggerEnter2D(Collider2D& o) override { Say("enter", o); }
  void OnTriggerStay2D(Collider2D& o) override { Say("stay", o); }
  void OnTriggerExit2D(Collider2D& o) override { Say("exit", o); }
  // Only the beginning of a solid collision is written. A body that stays at rest on a floor
  // therefore adds one line per side when it lands and nothing after that.
  void OnCollisionEnter2D(const Collision2D& c) override { Say("collide", *c.collider); }
};

// Hears only beginnings and ends, as most of the game's contact listeners do.
struct EdgeRecorder : ComponentBase<EdgeRecorder> {
  static constexpr const char* kTypeName = "EdgeRecorder";
  std::vector<std::string>* log = nullptr;
  explicit EdgeRecorder(std::vector<std::string>* l = nullptr) : log(l) {}
  // The apostrophe after the name tells these lines from a Recorder's on the same object, as in
  // "Hoop' enter Ring" beside "Hoop enter Ring".
  void OnTriggerEnter2D(Collider2D& o) override { log->push_back(gameObject()->name + "' enter " + o.gameObject()->name); }
  void OnTriggerExit2D(Collider2D& o) override { log->push_back(gameObject()->name + "' exit " + o.gameObject()->name); }
};

// A component that hears nothing (a renderer, a behaviour without contact calls).
struct Quiet : ComponentBase<Quiet> {
  static constexpr const char* kTypeName = "Quiet";
};

// None means that no Rigidbody2D is added at all, which differs from Static, where a body exists
// and is set to the static type. Children of a moving parent use None so that the parent's body
// carries their colliders.
enum class Body { None, Dynamic, Kinematic, Static };

// One isolated scene with its physics and its log. The scene and the named objects are plain
// pointers to things kept elsewhere, so they are good only while the runtime keeps the scene and
// the objects alive.
struct SequenceWorld {
  Runtime runtime;
  Scene* scene = nullptr;
  std::unique_ptr<PhysicsWorld> world;
  std::vector<std::string> log;
  std::map<std::string, SceneObject*> named;

  SequenceWorld() {
    auto s = std::make_unique<Scene>("Sequences");
    // The plain pointer has to be taken before the next line moves the scene into the runtime,
    // since the unique_ptr is empty afterwards.
    scene = s.get();
    runtime.ActivateScene(std::move(s));
    world = std::make_unique<PhysicsWorld>(runtime);
  }
  // Members are destroyed in reverse order of declaration, so without the reset the log and the
  // name map would be gone before the world. Resetting here ends the world while both still exist.
  ~SequenceWorld() { world.reset(); }  // before the runtime

  // An object with a body of that kind (no gravity), a quiet component, then a recorder.
  SceneObject* Obj(const std::string& name, Vector2 pos, Body body = Body::None, const std::string& parent = "") {
    // The parent is looked up by name, and at() throws for an unknown one, so parents must be made
    // before their children.
    SceneObject* o = scene->CreateObject(name, parent.empty() ? nullptr : named.at(parent));
    // The position is relative to the parent. Kid at (-2, -5) under Layer at (0, 5) under Room at
    // (0, 0) starts at world (-2, 0).
    o->SetLocalPosition(pos);
    if (body != Body::None) {
      auto* rb = o->AddComponent<Rigidbody2D>();
      // Without gravity a body moves only by what the case does to it or by a velocity the case
      // sets, so positions can be worked out by hand.
      rb->gravityScale = 0;
      rb->SetBodyType(body == Body::Dynamic     ? RigidbodyType2D::Dynamic
                      : body == Body::Kinematic ? RigidbodyType2D::Kinematic
                                                : RigidbodyType2D::Static);
    }
    o->AddComponent<Quiet>();
    o->AddComponent<Recorder>(&log);
    // Names are the keys used by every later lookup. Making a second object with the same name
    // would silently redirect those lookups to the newer one.
    named[name] = o;
    return o;
  }
  BoxCollider2D* Box(const std::string& name, Vector2 size, bool trigger = false) {
    // The object must have been made through Obj or entered in named beforehand, or at() throws.
    // The order of these calls, not that of the Obj calls, decides the order of the pairs in the
    // expected text.
    auto* c = named.at(name)->AddComponent<BoxCollider2D>();
    // The size is the full width and height around the object's place. A box of {2, 1} at the
    // origin spans x from -1 to 1 and y from -0.5 to 0.5.
    c->size = size;
    c->isTrigger = trigger;
    return c;
  }
  CircleCollider2D* Circle(const std::string& name, float radius, bool trigger = false) {
    auto* c = named.at(name)->AddComponent<CircleCollider2D>();
    c->radius = radius;
    c->isTrigger = trigger;
    return c;
  }
  SceneObject* operator[](const std::string& name) const { return named.at(name); }
  // Returns what was heard since the last call, joined with commas, and clears it, so each frame
  // is judged alone. Silence gives an empty string, which is what the empty expectations in the
  // tables match.
  std::string Take() {
    std::string s;
    for (const auto& x : log) s += (s.empty() ? "" : ", ") + x;
    log.clear();
    return s;
  }
};

// One frame: what the game does before it, then what the components heard (during the
// action, then during the frame's physics step).
struct Frame {
  // Runs before the physics step. Calls that it causes at once land in the same text as those of
  // the step, ahead of them.
  std::function<void(SequenceWorld&)> act;
  // Holds the complete text for the frame, so an extra call fails the case just as a missing one
  // does. The pointer is not copied, so it must refer to a string literal or something as
  // long-lived.
  const char* heard;
};

struct Sequence {
  const char* name;
  // Runs before frame 0, without a step of its own. Colliders that overlap as built are therefore
  // heard entering in frame 0.
  std::function<void(SequenceWorld&)> build;
  std::vector<Frame> frames;
};

auto Move(const char* name, Vector2 p) {
  // The object is looked up when the frame is played, because it does not exist yet when the table
  // is built. Only the pointer to the name is captured, so callers must pass a literal. The
  // position is local and replaces the old one.
  return [=](SequenceWorld& w) { w[name]->SetLocalPosition(p); };
}
auto Turn(const char* name, Vector3 euler) {
  // The angles are in degrees and absolute, not added to the last turn: 90 followed by 180 leaves
  // the object at 180.
  return [=](SequenceWorld& w) { w[name]->SetLocalEulerAngles(euler); };
}
auto Nothing() {
  return [](SequenceWorld&) {};
}

const std::vector<Sequence>& Sequences() {
  // Built once, on the first call, and then shared. The actions may not keep state between plays;
  // they reach objects only through the world passed to them.
  static const std::vector<Sequence> table = {
      {"a held sensor slides over a fixture and off it",
       [](SequenceWorld& w) {
         // Half widths of 1 and 0.25 make the boxes meet at a centre distance of 1.25. At -1.3
         // they are still 0.05 apart, at -1.2 they overlap by 0.05, and at 1.3 on the far side
         // they have parted again.
         w.Obj("Shelf", {0, 0});
         w.Box("Shelf", {2, 1});
         w.Obj("Prop", {-3, 0}, Body::Kinematic);
         w.Box("Prop", {0.5f, 0.5f}, true);
       },
       {{Nothing(), ""},
        {Move("Prop", {-1.3f, 0}), ""},
        {Move("Prop", {-1.2f, 0}), "Shelf enter Prop, Prop enter Shelf"},
        {Nothing(), "Shelf stay Prop, Prop stay Shelf"},
        {Move("Prop", {0.4f, 0.2f}), "Shelf stay Prop, Prop stay Shelf"},
        {Nothing(), "Shelf stay Prop, Prop stay Shelf"},
        {Move("Prop", {1.3f, 0}), "Shelf exit Prop, Prop exit Shelf"},
        {Nothing(), ""},
        {Move("Prop", {0, 0}), "Shelf enter Prop, Prop enter Shelf"}}},

      {"a moved parent carries its children's triggers; turning it about z swings a hand away",
       [](SequenceWorld& w) {
         // Apple's near edge is at x = 2.7. With Child at 1.5, HandR sits at 2.5 and reaches 2.8,
         // so it enters. A quarter turn takes HandR to (1.5, 1), and a half turn brings HandL to
         // (2.5, 0). At the end Child's own box covers Apple, but neither is a trigger and neither
         // body is dynamic, so nothing is heard from that pair.
         w.Obj("Apple", {3, 0}, Body::Static);
         w.Box("Apple", {0.6f, 0.6f});
         w.Obj("Child", {0, 0}, Body::Kinematic);
         w.Box("Child", {1, 2});
         w.Obj("HandR", {1, 0}, Body::None, "Child");
         w.Circle("HandR", 0.3f, true);
         w.Obj("HandL", {-1, 0}, Body::None, "Child");
         w.Circle("HandL", 0.3f, true);
       },
       {{Nothing(), ""},
        {Move("Child", {1.5f, 0}), "Apple enter HandR, HandR enter Apple"},
        {Nothing(), "Apple stay HandR, HandR stay Apple"},
        {Turn("Child", {0, 0, 90}), "Apple exit HandR, HandR exit Apple"},
        {Turn("Child", {0, 0, 180}), "Apple enter HandL, HandL enter Apple"},
        {Move("Child", {3, 0}), "Apple exit HandL, HandL exit Apple"},
        {Nothing(), ""}}},

      {"a grandparent moves the grandchild; a mirror about y moves it to the other side",
       [](SequenceWorld& w) {
         // Kid starts at world (-2, 0), mirrored from Bin at (2, 0). Room at (4, 0) brings it to
         // (2, 0), and half a turn of Layer about y flips the local x of -2 to 2 for the same
         // result. Half a turn about x flips the local y of -5 instead and puts Kid at (-2, 10),
         // well away.
         w.Obj("Bin", {2, 0});
         w.Box("Bin", {1, 1}, true);
         w.Obj("Room", {0, 0});
         w.Obj("Layer", {0, 5}, Body::None, "Room");
         w.Obj("Kid", {-2, -5}, Body::Kinematic, "Layer");
         w.Box("Kid", {0.5f, 0.5f});
       },
       {{Nothing(), ""},
        {Move("Room", {4, 0}), "Bin enter Kid, Kid enter Bin"},
        {Move("Room", {4, 1}), "Bin exit Kid, Kid exit Bin"},
        {Move("Room", {0, 0}), ""},
        {Turn("Layer", {0, 180, 0}), "Bin enter Kid, Kid enter Bin"},
        {Turn("Layer", {180, 0, 0}), "Bin exit Kid, Kid exit Bin"},
        {Turn("Layer", {0, 0, 0}), ""}}},

      {"scale grows a collider into touch and shrinks it out",
       [](SequenceWorld& w) {
         // The plate ends at x = 0.5. Scaled by 2.5, the cup's radius of 0.4 becomes 1 and just
         // reaches that edge from x = 1.5. Halving the cup's own scale leaves a radius of 0.5,
         // which ends at x = 1, so scales along the chain must multiply.
         w.Obj("Plate", {0, 0});
         w.Box("Plate", {1, 1});
         w.Obj("Holder", {1.5f, 0}, Body::Kinematic);
         w.Obj("Cup", {0, 0}, Body::None, "Holder");
         w.Circle("Cup", 0.4f, true);
       },
       {{Nothing(), ""},
        {[](SequenceWorld& w) { w["Holder"]->SetLocalScale({2.5f, 2.5f, 1}); }, "Plate enter Cup, Cup enter Plate"},
        {Nothing(), "Plate stay Cup, Cup stay Plate"},
        {[](SequenceWorld& w) { w["Cup"]->SetLocalScale({0.5f, 0.5f, 1}); }, "Plate exit Cup, Cup exit Plate"},
        {[](SequenceWorld& w) { w["Holder"]->SetLocalScale({1, 1, 1}); }, ""}}},

      {"re-parented, with and without keeping the world place",
       [](SequenceWorld& w) {
         // Keeping the world place under SeatB turns Pupil's local x into -10. Moving to SeatA
         // without keeping it puts Pupil at world -10, an exit, and going back to SeatB the same
         // way gives 10 - 10 = 0, inside SeatA again. Once the local place is zero Pupil sits on
         // SeatB, and moving that seat carries both, so only stays follow.
         w.Obj("SeatA", {0, 0});
         w.Box("SeatA", {1, 1}, true);
         w.Obj("SeatB", {10, 0});
         w.Box("SeatB", {1, 1}, true);
         w.Obj("Pupil", {0, 0}, Body::Kinematic);
         w.Box("Pupil", {0.5f, 0.5f});
       },
       {{Nothing(), "SeatA enter Pupil, Pupil enter SeatA"},
        {[](SequenceWorld& w) { w["Pupil"]->SetParent(w["SeatB"], true); }, "SeatA stay Pupil, Pupil stay SeatA"},
        {[](SequenceWorld& w) { w["Pupil"]->SetParent(w["SeatA"], false); }, "SeatA exit Pupil, Pupil exit SeatA"},
        {[](SequenceWorld& w) { w["Pupil"]->SetParent(w["SeatB"], false); }, "SeatA enter Pupil, Pupil enter SeatA"},
        {Move("Pupil", {0, 0}), "SeatA exit Pupil, Pupil exit SeatA, SeatB enter Pupil, Pupil enter SeatB"},
        {Move("SeatB", {10.2f, 0}), "SeatB stay Pupil, Pupil stay SeatB"},
        {Move("SeatB", {10, 3}), "SeatB stay Pupil, Pupil stay SeatB"}}},

      {"moved away and back between two steps is no move",
       [](SequenceWorld& w) {
         w.Obj("Table", {0, 0});
         w.Box("Table", {3, 1});
         w.Obj("Pear", {0, 0.5f}, Body::Kinematic);
         w.Circle("Pear", 0.3f, true);
       },
       {{Nothing(), "Table enter Pear, Pear enter Table"},
        {[](SequenceWorld& w) {
           // Only the place at the step counts. Had the jump to (9, 9) been seen, the frame would
           // show an exit and a new enter in place of the stay.
           w["Pear"]->SetLocalPosition({9, 9});
           w["Pear"]->SetLocalPosition({0, 0.5f});
         },
         "Table stay Pear, Pear stay Table"},
        {[](SequenceWorld& w) {
           w["Pear"]->SetLocalEulerAngles({0, 0, 45});
           w["Pear"]->SetLocalEulerAngles({0, 0, 0});
         },
         "Table stay Pear, Pear stay Table"}}},

      {"several sensors on one fixture begin together in creation order",
       [](SequenceWorld& w) {
         w.Obj("Bench", {0, 0});
         w.Box("Bench", {6, 1});
         w.Obj("Tray", {0, 5}, Body::Kinematic);
         w.Obj("S3", {2, 0}, Body::None, "Tray");
         w.Obj("S1", {-2, 0}, Body::None, "Tray");
         w.Obj("S2", {0, 0}, Body::None, "Tray");
         // The colliders are made in the order S1, S2, S3 although the objects were made S3, S1,
         // S2. The expected text follows the colliders, so swapping these lines would change it.
         w.Box("S1", {0.5f, 0.5f}, true);
         w.Box("S2", {0.5f, 0.5f}, true);
         w.Box("S3", {0.5f, 0.5f}, true);
       },
       {{Nothing(), ""},
        {Move("Tray", {0, 0.5f}), "Bench enter S1, S1 enter Bench, Bench enter S2, S2 enter Bench, Bench enter S3, S3 enter Bench"},
        {Move("S2", {0, 3}), "Bench stay S1, S1 stay Bench, Bench exit S2, S2 exit Bench, Bench stay S3, S3 stay Bench"},
        {Move("Tray", {2.5f, 0.5f}), "Bench stay S1, S1 stay Bench, Bench exit S3, S3 exit Bench"}}},

      {"a shape changed through its fields, with its object still",
       [](SequenceWorld& w) {
         // Box ends at x = 0.5 and Ball first reaches back to 1.1. A radius of 1.2 brings it to
         // 0.3, inside the box; shrinking the box to a half width of 0.1 parts them; an offset of
         // -1 moves the circle's centre to 0.5 and over the box. Clearing isTrigger leaves no
         // trigger in the pair, which must be heard as an exit.
         w.Obj("Box", {0, 0});
         w.Box("Box", {1, 1});
         w.Obj("Ball", {1.5f, 0}, Body::Kinematic);
         w.Circle("Ball", 0.4f, true);
       },
       {{Nothing(), ""},
        {[](SequenceWorld& w) { w["Ball"]->GetComponent<CircleCollider2D>()->radius = 1.2f; }, "Box enter Ball, Ball enter Box"},
        {[](SequenceWorld& w) { w["Box"]->GetComponent<BoxCollider2D>()->size = {0.2f, 0.2f}; }, "Box exit Ball, Ball exit Box"},
        {[](SequenceWorld& w) { w["Ball"]->GetComponent<CircleCollider2D>()->offset = {-1, 0}; }, "Box enter Ball, Ball enter Box"},
        {[](SequenceWorld& w) { w["Ball"]->GetComponent<CircleCollider2D>()->isTrigger = false; }, "Box exit Ball, Ball exit Box"},
        {[](SequenceWorld& w) { w["Ball"]->GetComponent<CircleCollider2D>()->isTrigger = true; }, "Box enter Ball, Ball enter Box"}}},

      {"a body's kind and switch decide, with nothing moving",
       [](SequenceWorld& w) {
         // Changing Toy from kinematic to static keeps the pair, while switching off its
         // simulation or its collider ends it. When Wall itself is deactivated only Toy hears the
         // exit, since the components of an inactive object are not told. Reactivating it starts
         // the pair afresh with an enter for both.
         w.Obj("Wall", {0, 0});
         w.Box("Wall", {1, 3}, true);
         w.Obj("Toy", {0.5f, 0}, Body::Kinematic);
         w.Box("Toy", {1, 1});
       },
       {{Nothing(), "Wall enter Toy, Toy enter Wall"},
        {[](SequenceWorld& w) { w["Toy"]->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static); },
         "Wall stay Toy, Toy stay Wall"},
        {[](SequenceWorld& w) { w["Toy"]->GetComponent<Rigidbody2D>()->simulated = false; }, "Wall exit Toy, Toy exit Wall"},
        {Nothing(), ""},
        {[](SequenceWorld& w) { w["Toy"]->GetComponent<Rigidbody2D>()->simulated = true; }, "Wall enter Toy, Toy enter Wall"},
        {[](SequenceWorld& w) { w["Toy"]->GetComponent<BoxCollider2D>()->SetEnabled(false); }, "Wall exit Toy, Toy exit Wall"},
        {[](SequenceWorld& w) { w["Toy"]->GetComponent<BoxCollider2D>()->SetEnabled(true); }, "Wall enter Toy, Toy enter Wall"},
        {[](SequenceWorld& w) { w["Wall"]->SetActive(false); }, "Toy exit Wall"},
        {[](SequenceWorld& w) { w["Wall"]->SetActive(true); }, "Wall enter Toy, Toy enter Wall"}}},

      {"a dynamic body falls on a floor: one collision, then rest",
       [](SequenceWorld& w) {
         w.Obj("Floor", {0, 0});
         w.Box("Floor", {10, 1});
         w.Obj("Ball", {0, 1}, Body::Dynamic);
         w.Box("Ball", {0.5f, 0.5f});
         // At 6 units a second the ball drops 0.12 per step, so its lower edge goes from 0.75 to
         // 0.63, 0.51 and then into the floor at 0.5. Mat's top is at 0.56, which is why the mat
         // is entered one frame before the floor is hit. Mat and Floor also overlap, but neither
         // has a body, so that pair is silent.
         w["Ball"]->GetComponent<Rigidbody2D>()->velocity = {0, -6};
         w.Obj("Mat", {0, 0.505f});
         w.Box("Mat", {0.2f, 0.11f}, true);
       },
       {{Nothing(), ""},
        {Nothing(), "Ball enter Mat, Mat enter Ball"},
        {Nothing(), "Floor collide Ball, Ball collide Floor, Ball stay Mat, Mat stay Ball"},
        {Nothing(), "Ball stay Mat, Mat stay Ball"},
        {Nothing(), "Ball stay Mat, Mat stay Ball"},
        {Move("Mat", {3, 0.9f}), "Ball exit Mat, Mat exit Ball"},
        {Nothing(), ""}}},

      {"only the components that hear a call are told, each in its place",
       [](SequenceWorld& w) {
         w.Obj("Hoop", {0, 0});
         w.Box("Hoop", {1, 1}, true);
         // These two join after the collider and the first recorder, and the text lists Hoop,
         // Hoop' and Hoop2 in that order: calls follow the order of components on the object. The
         // edge recorder drops out of the stays without disturbing the others. Later the case
         // disables a recorder and still expects its lines, because disabling a component does not
         // stop its contact calls.
         w["Hoop"]->AddComponent<EdgeRecorder>(&w.log);
         w["Hoop"]->AddComponent<Recorder>(&w.log, "2");
         w.Obj("Ring", {3, 0}, Body::Kinematic);
         w.Circle("Ring", 0.3f);
         w["Ring"]->AddComponent<EdgeRecorder>(&w.log);
       },
       {{Nothing(), ""},
        {Move("Ring", {0.6f, 0}), "Hoop enter Ring, Hoop' enter Ring, Hoop2 enter Ring, Ring enter Hoop, Ring' enter Hoop"},
        {Nothing(), "Hoop stay Ring, Hoop2 stay Ring, Ring stay Hoop"},
        {Nothing(), "Hoop stay Ring, Hoop2 stay Ring, Ring stay Hoop"},
        {[](SequenceWorld& w) { w["Ring"]->AddComponent<Recorder>(&w.log, "2"); },
         "Hoop stay Ring, Hoop2 stay Ring, Ring stay Hoop, Ring2 stay Hoop"},
        {[](SequenceWorld& w) { w["Hoop"]->GetComponent<Recorder>()->SetEnabled(false); },
         "Hoop stay Ring, Hoop2 stay Ring, Ring stay Hoop, Ring2 stay Hoop"},
        {Move("Ring", {3, 0}),
         "Hoop exit Ring, Hoop' exit Ring, Hoop2 exit Ring, Ring exit Hoop, Ring' exit Hoop, Ring2 exit Hoop"}}},
  };
  return table;
}

// Plays each sequence of the table frame by frame.
void Play(const std::vector<Sequence>& table) {
  for (const Sequence& seq : table) {
    SCOPED_TRACE(seq.name);
    // Each sequence gets a fresh world, so no object, pair or log line carries over from the one
    // before.
    SequenceWorld w;
    seq.build(w);
    for (size_t i = 0; i < seq.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      // The action comes before the step and Take after it, so one string covers both. Taking the
      // log between them would lose the calls made during the action, or shift them to another
      // frame.
      seq.frames[i].act(w);
      w.runtime.Frame(kStep);
      // A mismatch is reported and the sequence goes on. Since later frames depend on earlier
      // ones, the first failing frame in a trace is the one to look at.
      EXPECT_EQ(w.Take(), seq.frames[i].heard);
    }
  }
}

TEST(ContactSequences, EachSceneHearsItsTableFrameByFrame) { Play(Sequences()); }

}  // namespace

namespace {

// Objects whose components all ignore stays are passed over from then on; a component
// that joins one of them later must still hear the next stay.
TEST(ContactSequences, AListenerJoiningAQuietObjectHearsTheNextStay) {
  SequenceWorld w;
  // These objects are made directly, not through Obj, which would give each a Recorder and so a
  // listener for stays from the start.
  SceneObject* fixture = w.scene->CreateObject("Fixture");
  fixture->AddComponent<Quiet>();
  fixture->AddComponent<BoxCollider2D>()->size = {2, 2};
  SceneObject* sensor = w.scene->CreateObject("Sensor");
  sensor->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  sensor->AddComponent<EdgeRecorder>(&w.log);
  auto* feel = sensor->AddComponent<CircleCollider2D>();
  feel->radius = 0.5f;
  feel->isTrigger = true;
  w.runtime.Frame(kStep);
  EXPECT_EQ(w.Take(), "Sensor' enter Fixture");
  // Several still frames give the world the chance to start passing over the pair. Silence is
  // expected since neither object has a component that hears stays.
  for (int i = 0; i < 3; ++i) w.runtime.Frame(kStep);
  EXPECT_EQ(w.Take(), "");
  // Nothing moves here; the new component is the only change. The sensor stays silent in the next
  // frame because its EdgeRecorder still ignores stays.
  fixture->AddComponent<Recorder>(&w.log);
  w.runtime.Frame(kStep);
  EXPECT_EQ(w.Take(), "Fixture stay Sensor");
  sensor->AddComponent<Recorder>(&w.log);
  w.runtime.Frame(kStep);
  EXPECT_EQ(w.Take(), "Fixture stay Sensor, Sensor stay Fixture");
  sensor->SetLocalPosition({5, 0});
  w.runtime.Frame(kStep);
  // Both sensor listeners hear the end, in the order in which they were added: the edge recorder
  // first, then the recorder that joined later.
  EXPECT_EQ(w.Take(), "Fixture exit Sensor, Sensor' exit Fixture, Sensor exit Fixture");
}

}  // namespace

namespace {

// A long row of fixtures, each with a sensor resting on it (every other one quiet), and
// one sensor carried along the row step by step (now and then a collider joins far
// away): what each frame must report follows from the overlaps alone, in creation
// order of the pairs.
TEST(ContactSequences, ASensorCarriedAlongARowOfRestingOnesHearsWhatItsOverlapsSay) {
  constexpr int kFixtures = 24;
  SequenceWorld w;
  for (int j = 0; j < kFixtures; ++j) {
    // All fixtures get their colliders first, then the resting sensors, then the mover. That makes
    // the pairs sort by fixture, with the resting sensor's pair ahead of the mover's, which is the
    // order the expected text is built in below.
    w.Obj("F" + std::to_string(j), {2.0f * static_cast<float>(j), 0});
    w.Box("F" + std::to_string(j), {1, 1});
  }
  for (int j = 0; j < kFixtures; ++j) {
    std::string name = "R" + std::to_string(j);
    SceneObject* r = w.scene->CreateObject(name);
    // The sensor's lower edge is at 0.35, inside the fixture whose top is at 0.5. The mover
    // travels at y = -0.3 with its top at -0.05, so it meets fixtures but not these sensors, and
    // no pair between sensors needs to be expected.
    r->SetLocalPosition({2.0f * static_cast<float>(j), 0.6f});
    r->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    // Sensors with odd numbers have no listener of their own, so their pairs are heard from the
    // fixture's side only. The same test on j guards the matching line of the expected text.
    if (j % 2 == 0) r->AddComponent<Recorder>(&w.log);
    w.named[name] = r;
    w.Box(name, {0.5f, 0.5f}, true);
  }
  SceneObject* mover = w.Obj("M", {-2.1f, -0.3f}, Body::Kinematic);
  w.Box("M", {0.5f, 0.5f}, true);

  std::vector<bool> was(kFixtures, false);
  for (int k = 0; k < 200; ++k) {
    // Runs from -2.1 to 47.65 in steps of 0.25, past the last fixture at 46, so that one is left
    // as well. With fixtures 2 apart, the distance to the touching limit of 0.75 stays at least
    // about 0.1, so rounding cannot decide a frame.
    float x = -2.1f + 0.25f * static_cast<float>(k);
    mover->SetLocalPosition({x, -0.3f});
    // True at k = 25, 75, 125 and 175. The collider is added between steps in which the mover is
    // changing its own pairs, which tests that a newcomer does not disturb their order.
    if (k % 50 == 25) {
      // Far from everything, it joins without a pair, while the carried sensor moves.
      SceneObject* stray = w.scene->CreateObject("Stray");
      stray->SetLocalPosition({-100.0f - static_cast<float>(k), 50});
      stray->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
      stray->AddComponent<BoxCollider2D>()->isTrigger = true;
    }
    w.runtime.Frame(kStep);
    std::string expected;
    auto say = [&](const std::string& line) { expected += (expected.empty() ? "" : ", ") + line; };
    for (int j = 0; j < kFixtures; ++j) {
      std::string f = "F" + std::to_string(j), r = "R" + std::to_string(j);
      // The resting pairs overlap from the start, so they enter at k = 0 and stay in all later
      // frames.
      const char* rest = k == 0 ? " enter " : " stay ";
      say(f + rest + r);
      if (j % 2 == 0) say(r + rest + f);
      // 0.75 is the sum of the half widths, 0.5 and 0.25. Height needs no check, because the
      // mover's span of -0.55 to -0.05 overlaps the fixtures' span throughout.
      bool now = std::fabs(x - 2.0f * static_cast<float>(j)) < 0.75f;
      // Now and before gives a stay, now only an enter, before only an exit, and neither gives
      // null, which adds no line. For the fixture at 0, x = -0.85 is silent, -0.6 enters, 0.65 is
      // the last stay and 0.9 exits.
      const char* kind = now && was[j] ? " stay " : now ? " enter " : was[j] ? " exit " : nullptr;
      if (kind) say(f + kind + "M"), say("M" + std::string(kind) + f);
      // Must come after the line is chosen, since it overwrites the state of the previous step
      // that the choice compares with.
      was[j] = now;
    }
    SCOPED_TRACE("x = " + std::to_string(x));
    // Stops the test at the first mismatch, so one wrong step does not fill the output with up to
    // 200 long strings.
    ASSERT_EQ(w.Take(), expected);
  }
}

}  // namespace

namespace {

// A stay listener that answers as told: its resting pairs sleep while it says no.
struct Listener : ComponentBase<Listener>, TriggerStayListener {
  static constexpr const char* kTypeName = "Listener";
  std::vector<std::string>* log = nullptr;
  // Read by WantsTriggerStay when the world asks. Setting it alone wakes nothing, which is how a
  // case can make a sleeping pair's listener change its mind unnoticed.
  bool wants = false;
  bool wantsAfterEnter = false;  // an enter changes what it answers
  explicit Listener(std::vector<std::string>* l = nullptr) : log(l) {}
  void Say(const char* what, Collider2D& o) { log->push_back(gameObject()->name + " " + what + " " + o.gameObject()->name); }
  void OnTriggerEnter2D(Collider2D& o) override {
    Say("enter", o);
    if (wantsAfterEnter) wants = true;
  }
  // Writes the stay whatever wants holds. A pair whose side moved is told without regard to the
  // answer, so a stay can appear while wants is false.
  void OnTriggerStay2D(Collider2D& o) override { Say("stay", o); }
  void OnTriggerExit2D(Collider2D& o) override { Say("exit", o); }
  // The answer ignores which collider is asked about, so all pairs of this sensor get the same one
  // and differ only in whether they are asked.
  bool WantsTriggerStay(const Collider2D&) override { return wants; }
};

// Fixtures are bare static boxes; the sensor, a kinematic trigger, listens.
SceneObject* Fixture(SequenceWorld& w, const std::string& name, Vector2 pos) {
  SceneObject* o = w.scene->CreateObject(name);
  o->SetLocalPosition(pos);
  // No recorder is added, so the texts hold the sensor's lines alone and the question of sleep
  // rests on a single listener.
  o->AddComponent<BoxCollider2D>()->size = {1, 1};
  w.named[name] = o;
  return o;
}
SceneObject* Sensor(SequenceWorld& w, Vector2 pos) {
  // The name is fixed, so a world should hold one of these. At (0, 0.4) over a floor at the origin
  // its lower edge is at 0.15, which is 0.35 deep, enough to remain in touch through the small
  // shifts the cases make.
  SceneObject* o = w.scene->CreateObject("Sensor");
  o->SetLocalPosition(pos);
  o->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  o->AddComponent<Listener>(&w.log);
  auto* c = o->AddComponent<BoxCollider2D>();
  c->size = {0.5f, 0.5f};
  c->isTrigger = true;
  w.named["Sensor"] = o;
  return o;
}
// Looks the listener up anew on each call and dereferences it unchecked, so Sensor must have been
// called for this world first.
Listener& Ear(SequenceWorld& w) { return *w["Sensor"]->GetComponent<Listener>(); }
auto Wants(bool yes) {
  return [=](SequenceWorld& w) { Ear(w).wants = yes; };
}

// Frames 0-2 of every case: the enter, the resting stay its listener declines (not
// heard), then sleep.
std::vector<Frame> Asleep(std::vector<Frame> then) {
  // The caller's first frame becomes frame 3. The scene must have Sensor touching Floor from the
  // start, wants left false, and nothing else heard in the first three frames, or these fixed
  // expectations do not hold.
  std::vector<Frame> f = {{Nothing(), "Sensor enter Floor"}, {Nothing(), ""}, {Nothing(), ""}};
  f.insert(f.end(), then.begin(), then.end());
  return f;
}

const std::vector<Sequence>& SleepSequences() {
  // A waking change is made in an action and its effect is read in the same frame's text. Setting
  // wants to true without a wake is expected to stay silent, also after a move whose stay was told
  // and whose next question was declined, because the pair has gone back to sleep by then.
  static const std::vector<Sequence> table = {
      {"a sleeping pair stays asleep when its listener changes its mind unwoken",
       [](SequenceWorld& w) { Fixture(w, "Floor", {0, 0}), Sensor(w, {0, 0.4f}); },
       Asleep({{Wants(true), ""}, {Nothing(), ""}})},

      {"a side that moves wakes it: the stay is told, then asked again",
       [](SequenceWorld& w) { Fixture(w, "Floor", {0, 0}), Sensor(w, {0, 0.4f}); },
       Asleep({{Move("Sensor", {0.1f, 0.4f}), "Sensor stay Floor"}, {Nothing(), ""}, {Wants(true), ""}})},

      {"the other side moving wakes it",
       [](SequenceWorld& w) { Fixture(w, "Floor", {0, 0}), Sensor(w, {0, 0.4f}); },
       Asleep({{Move("Floor", {0.1f, 0}), "Sensor stay Floor"}, {Nothing(), ""}})},

      {"a collider field that changes wakes it",
       [](SequenceWorld& w) { Fixture(w, "Floor", {0, 0}), Sensor(w, {0, 0.4f}); },
       Asleep({{[](SequenceWorld& w) { w["Floor"]->GetComponent<BoxCollider2D>()->size = {1.2f, 1}; }, "Sensor stay Floor"},
               {Nothing(), ""}})},

      {"a wake for the listener's object, or one above it, makes it ask again",
       [](SequenceWorld& w) {
         SceneObject* room = w.scene->CreateObject("Room");
         w.named["Room"] = room;
         Fixture(w, "Floor", {0, 0});
         Sensor(w, {0, 0.4f})->SetParent(room);
       },
       Asleep({{[](SequenceWorld& w) {
                  // The wake names Room, the sensor's parent, so it must reach down the hierarchy.
                  // Once awake and answered with yes, the pair is told in each following step
                  // without another wake, and it is asked again each time, so setting wants to
                  // false silences it at once.
                  Ear(w).wants = true;
                  w.world->WakeTriggerStays(*w["Room"]);
                },
                "Sensor stay Floor"},
               {Nothing(), "Sensor stay Floor"},
               {Wants(false), ""},
               {Nothing(), ""}})},

      {"a wake for the other side's object makes it ask too",
       [](SequenceWorld& w) { Fixture(w, "Floor", {0, 0}), Sensor(w, {0, 0.4f}); },
       Asleep({{[](SequenceWorld& w) {
                  // Floor has no listener of its own. The wake has to find the pair through either
                  // of its objects, not only through the one that listens.
                  Ear(w).wants = true;
                  w.world->WakeTriggerStays(*w["Floor"]);
                },
                "Sensor stay Floor"}})},

      {"a wake elsewhere leaves it asleep",
       [](SequenceWorld& w) { Fixture(w, "Floor", {0, 0}), Sensor(w, {0, 0.4f}), Fixture(w, "Far", {9, 0}); },
       Asleep({{[](SequenceWorld& w) {
                  // The listener would now say yes, so the expected silence shows that the pair
                  // was not asked. Far touches nothing and belongs to neither side.
                  Ear(w).wants = true;
                  w.world->WakeTriggerStays(*w["Far"]);
                },
                ""}})},

      {"any object changing parent wakes it",
       [](SequenceWorld& w) {
         Fixture(w, "Floor", {0, 0}), Sensor(w, {0, 0.4f}), Fixture(w, "Far", {9, 0});
         w.named["Shelf"] = w.scene->CreateObject("Shelf");
       },
       Asleep({{[](SequenceWorld& w) {
                  // Neither Far nor Shelf is part of the pair. In contrast to a wake aimed at one
                  // object, a change of parent anywhere is expected to make sleeping pairs ask
                  // again.
                  Ear(w).wants = true;
                  w["Far"]->SetParent(w["Shelf"]);
                },
                "Sensor stay Floor"}})},

      {"a component joining any object wakes it",
       [](SequenceWorld& w) { Fixture(w, "Floor", {0, 0}), Sensor(w, {0, 0.4f}), Fixture(w, "Far", {9, 0}); },
       Asleep({{[](SequenceWorld& w) {
                  // The joining component hears nothing itself and its object is not in the pair,
                  // yet the sleeping pair is expected to be asked again.
                  Ear(w).wants = true;
                  w["Far"]->AddComponent<Quiet>();
                },
                "Sensor stay Floor"}})},

      // The floor was made first, so its pair comes before the new one: the call the
      // enter makes comes too late for it in that step, as a stay before it would.
      {"a call to the listener's object wakes its pairs told later in the step, and the rest at the next",
       [](SequenceWorld& w) {
         Fixture(w, "Floor", {0, 0}), Sensor(w, {0, 0.4f}), Fixture(w, "Box", {3, 0.4f});
         // The flag already acts on Floor's enter in frame 0 and sets wants to true, so the next
         // frame sets it back to false. Box's enter then turns it on again in the middle of a
         // step.
         Ear(w).wantsAfterEnter = true;
       },
       {{Nothing(), "Sensor enter Floor"},
        {Wants(false), ""},
        {Move("Box", {0.2f, 0.4f}), "Sensor enter Box"},
        {Nothing(), "Sensor stay Floor, Sensor stay Box"}}},

      {"a pair made after the caller hears its stay in the same step",
       [](SequenceWorld& w) {
         // With Box made first, its pair is handled ahead of the sensor's pair with Floor. The
         // enter therefore sets wants and wakes the floor pair before its turn, and its stay
         // appears in that same step.
         Fixture(w, "Box", {3, 0.4f}), Sensor(w, {0, 0.4f}), Fixture(w, "Floor", {0, 0});
         Ear(w).wantsAfterEnter = true;
       },
       {{Nothing(), "Sensor enter Floor"},
        {Wants(false), ""},
        {Nothing(), ""},
        {Move("Box", {0.2f, 0.4f}), "Sensor enter Box, Sensor stay Floor"},
        {Nothing(), "Sensor stay Box, Sensor stay Floor"}}},

      {"a sleeping pair still ends: its exit is told",
       [](SequenceWorld& w) { Fixture(w, "Floor", {0, 0}), Sensor(w, {0, 0.4f}); },
       Asleep({{Move("Sensor", {5, 0.4f}), "Sensor exit Floor"}})},
  };
  return table;
}

TEST(ContactSequences, SleepingPairsWakeForEachChangeTheirListenersMayAnswer) { Play(SleepSequences()); }

}  // namespace

namespace {

// Silent resting pairs far below, so that the few pairs the cases move are a small part
// of the list and the world judges them alone.
void Crowd(SequenceWorld& w) {
  // The objects are not entered in named, so sharing one name does no harm. All of them carry only
  // Quiet, so these pairs exist without adding a line to any expected text.
  for (int j = 0; j < 24; ++j) {
    SceneObject* f = w.scene->CreateObject("CrowdFixture");
    f->SetLocalPosition({2.0f * static_cast<float>(j), -50});
    f->AddComponent<Quiet>();
    f->AddComponent<BoxCollider2D>();
    SceneObject* s = w.scene->CreateObject("CrowdSensor");
    s->SetLocalPosition({2.0f * static_cast<float>(j), -49.8f});
    s->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    s->AddComponent<Quiet>();
    auto* c = s->AddComponent<BoxCollider2D>();
    c->size = {0.5f, 0.5f};
    c->isTrigger = true;
  }
}

auto WakeWanting() {
  return [](SequenceWorld& w) {
    // Unlike Wants, this also wakes the sensor's pairs. Both happen before the step, so the
    // question is answered with yes in the same frame.
    Ear(w).wants = true;
    w.world->WakeTriggerStays(*w["Sensor"]);
  };
}

// The crowd; Shelf, a box at (-3, 0); the sleeping pair's Floor and Sensor; what
// `between` makes; then M, a small kinematic sensor, at `m`. Pairs are listed by the
// creation order of their first collider: Shelf's come before the Floor-Sensor pair,
// those of what `between` made after it.
auto Around(Vector2 m, std::function<void(SequenceWorld&)> between = [](SequenceWorld&) {}) {
  // Captured by value, because the builder runs long after this call returns.
  return [=](SequenceWorld& w) {
    Crowd(w);
    w.Obj("Shelf", {-3, 0});
    w.Box("Shelf", {1, 1});
    Fixture(w, "Floor", {0, 0}), Sensor(w, {0, 0.4f});
    between(w);
    // M's collider is made last, so its pairs take their place in the list from the other side:
    // early with Shelf, late with anything `between` made. M starts a case either on Shelf or well
    // away from it.
    w.Obj("M", m, Body::Kinematic);
    w.Circle("M", 0.3f, true);
  };
}

const std::vector<Sequence>& PartAndJoinSequences() {
  static const std::vector<Sequence> table = {
      {"a new pair goes in before a sleeping pair and a resting one",
       Around({-3, 9},
              [](SequenceWorld& w) {
                // Both of these have recorders, so this resting pair is told in each step and
                // stays behind the sleeping one. Its lines show whether inserting or removing a
                // pair ahead of it loses or reorders what follows.
                w.Obj("Lamp", {6, 0});
                w.Box("Lamp", {1, 1});
                w.Obj("Moth", {6, 0.4f}, Body::Kinematic);
                w.Box("Moth", {0.5f, 0.5f}, true);
              }),
       {{Nothing(), "Sensor enter Floor, Lamp enter Moth, Moth enter Lamp"},
        {Nothing(), "Lamp stay Moth, Moth stay Lamp"},
        {Nothing(), "Lamp stay Moth, Moth stay Lamp"},  // the sleepers are listed, to be kept
        {Move("M", {-3, 0}), "Shelf enter M, M enter Shelf, Lamp stay Moth, Moth stay Lamp"},
        {Nothing(), "Shelf stay M, M stay Shelf, Lamp stay Moth, Moth stay Lamp"},
        {Nothing(), "Shelf stay M, M stay Shelf, Lamp stay Moth, Moth stay Lamp"},
        {WakeWanting(), "Shelf stay M, M stay Shelf, Sensor stay Floor, Lamp stay Moth, Moth stay Lamp"},
        {Move("M", {-3, 9}), "Shelf exit M, M exit Shelf, Sensor stay Floor, Lamp stay Moth, Moth stay Lamp"}}},

      // Pebble's enter makes the sleeping pair due in the next step, where M comes near
      // enough to Shelf for a pair (their fattened boxes meet) without touching it.
      {"a new pair not touching goes in before a sleeping pair due to be heard",
       Around({-3, 9},
              [](SequenceWorld& w) {
                // Pebble later moves to (0.3, 0.85), where its lower edge at 0.6 dips 0.05 into
                // the sensor's top at 0.65 but clears the floor's top at 0.5. Only the sensor gets
                // a new pair.
                w.Obj("Pebble", {9, 0.85f}, Body::Kinematic);
                w.Box("Pebble", {0.5f, 0.5f}, true);
              }),
       Asleep({{Nothing(), ""},
               {Move("Pebble", {0.3f, 0.85f}), "Sensor enter Pebble, Pebble enter Sensor"},
               {[](SequenceWorld& w) {
                  Ear(w).wants = true;
                  // M's left edge comes to -2.45 while Shelf ends at -2.5, a gap of 0.05, so no
                  // line may appear for them. No explicit wake is needed beside wants, since the
                  // call for Pebble's enter has already made the sensor's pairs due.
                  w["M"]->SetLocalPosition({-2.15f, 0});
                },
                "Sensor stay Floor, Sensor stay Pebble, Pebble stay Sensor"},
               {Nothing(), "Sensor stay Floor, Sensor stay Pebble, Pebble stay Sensor"}})},

      {"a pair that parts and joins again step after step, a sleeping pair between it and another",
       Around({-3, 0},
              [](SequenceWorld& w) {
                // Bin is made after the sensor, so M jumping between Shelf and Bin ends a pair on
                // one side of the sleeping pair and begins one on the other side in the same step.
                // The text keeps list order: exits are not gathered ahead of stays and enters.
                w.Obj("Bin", {3, 0});
                w.Box("Bin", {1, 1});
              }),
       {{Nothing(), "Shelf enter M, M enter Shelf, Sensor enter Floor"},
        {Nothing(), "Shelf stay M, M stay Shelf"},
        {Nothing(), "Shelf stay M, M stay Shelf"},
        {[](SequenceWorld& w) {
           w["M"]->SetLocalPosition({3, 0});
           WakeWanting()(w);
         },
         "Shelf exit M, M exit Shelf, Sensor stay Floor, Bin enter M, M enter Bin"},
        {Move("M", {-3, 0}), "Shelf enter M, M enter Shelf, Sensor stay Floor, Bin exit M, M exit Bin"},
        {Move("M", {3, 0}), "Shelf exit M, M exit Shelf, Sensor stay Floor, Bin enter M, M enter Bin"},
        {Wants(false), "Bin stay M, M stay Bin"},
        {Move("M", {-3, 0}), "Shelf enter M, M enter Shelf, Bin exit M, M exit Bin"},
        {WakeWanting(), "Shelf stay M, M stay Shelf, Sensor stay Floor"}}},

      {"a sleeping pair parts and joins again", Around({-3, 9}),
       Asleep({{Move("Sensor", {5, 0.4f}), "Sensor exit Floor"},
               {Move("Sensor", {0, 0.4f}), "Sensor enter Floor"},
               {Nothing(), ""},
               {WakeWanting(), "Sensor stay Floor"}})},

      {"a parted pair's collider leaves the world and comes back", Around({-3, 0}),
       {{Nothing(), "Shelf enter M, M enter Shelf, Sensor enter Floor"},
        {Move("M", {-3, 6}), "Shelf exit M, M exit Shelf"},
        {[](SequenceWorld& w) { w["M"]->GetComponent<CircleCollider2D>()->SetEnabled(false); }, ""},
        {[](SequenceWorld& w) {
           // The pair had already ended when the collider was switched off, so that frame is
           // silent. On its return it must begin anew with an enter, untouched by whatever was
           // remembered of the earlier pair.
           w["M"]->GetComponent<CircleCollider2D>()->SetEnabled(true);
           w["M"]->SetLocalPosition({-3, 0});
         },
         "Shelf enter M, M enter Shelf"},
        {Nothing(), "Shelf stay M, M stay Shelf"}}},
  };
  return table;
}

TEST(ContactSequences, PairsThatPartOrJoinAmongManyKeepTheirSequences) { Play(PartAndJoinSequences()); }

}  // namespace

namespace {

// `count` frames, each doing `act(w, k)` for k = 1..count and hearing `heard`.
std::vector<Frame> Steps(int count, std::function<void(SequenceWorld&, int)> act, const char* heard) {
  std::vector<Frame> frames;
  // k starts at 1 because the scene as built stands for step 0. Twelve steps of 0.03 thus end at
  // 0.36, and the frame that follows can carry on from there.
  for (int k = 1; k <= count; ++k) frames.push_back({[=](SequenceWorld& w) { act(w, k); }, heard});
  return frames;
}

// Joins two runs of frames into one. The first is taken by value and extended, so calls can be
// nested to chain several parts in playing order.
std::vector<Frame> Then(std::vector<Frame> a, const std::vector<Frame>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A fixture and, at `prop`, a small kinematic sensor.
auto ShelfAndProp(Vector2 prop) {
  // The boxes meet at 1 + 0.25 = 1.25 in x and at 0.5 + 0.25 = 0.75 in y. With Prop at y = 0.7 the
  // overlap is 0.05 deep and a rise of 0.06 ends it; at 0.8 the gap is 0.05 and a drop of 0.06
  // closes it.
  return [=](SequenceWorld& w) {
    w.Obj("Shelf", {0, 0});
    w.Box("Shelf", {2, 1});
    w.Obj("Prop", prop, Body::Kinematic);
    w.Box("Prop", {0.5f, 0.5f}, true);
  };
}

// A moved pair whose last test's answer is kept while the sides stay within what that
// test found: each step must hear what a test would have told, on the step it tells it.
const std::vector<Sequence>& KeptAnswerSequences() {
  // The cases stop just on either side of the limit. Twelve creeping steps end at (0.36, 0.12);
  // then y = 0.74 still touches and 0.76 does not. Coming from the side, eleven steps of 0.02 from
  // 1.5 end at 1.28, still 0.03 apart, so the enter belongs to the move to 1.24 and not to a step
  // before or after it.
  static const std::vector<Sequence> table = {
      {"a touching sensor creeps on each step, then leaves in one step longer than its depth",
       ShelfAndProp({0, 0}),
       Then(Then({{Nothing(), "Shelf enter Prop, Prop enter Shelf"}},
                 Steps(12, [](SequenceWorld& w, int k) { w["Prop"]->SetLocalPosition({0.03f * k, 0.01f * k}); },
                       "Shelf stay Prop, Prop stay Shelf")),
            {{Move("Prop", {0.36f, 0.74f}), "Shelf stay Prop, Prop stay Shelf"},
             {Move("Prop", {0.36f, 0.76f}), "Shelf exit Prop, Prop exit Shelf"},
             {Nothing(), ""}})},

      {"a sensor apart closes the gap in small steps and begins on the step it meets",
       ShelfAndProp({1.5f, 0}),
       Then(Then({{Nothing(), ""}},
                 Steps(11, [](SequenceWorld& w, int k) { w["Prop"]->SetLocalPosition({1.5f - 0.02f * k, 0}); }, "")),
            {{Move("Prop", {1.24f, 0}), "Shelf enter Prop, Prop enter Shelf"},
             {Move("Prop", {1.27f, 0}), "Shelf exit Prop, Prop exit Shelf"}})},

      // Within its fattened box, so the pair is not looked up in the tree again.
      {"a shallow touching sensor slides, then steps out by a little more than its depth",
       ShelfAndProp({0, 0.7f}),
       Then(Then({{Nothing(), "Shelf enter Prop, Prop enter Shelf"}},
                 Steps(3, [](SequenceWorld& w, int k) { w["Prop"]->SetLocalPosition({0.01f * k, 0.7f}); },
                       "Shelf stay Prop, Prop stay Shelf")),
            {{Move("Prop", {0.03f, 0.76f}), "Shelf exit Prop, Prop exit Shelf"}})},

      {"a sensor just apart slides, then steps in by a little more than the gap",
       ShelfAndProp({0, 0.8f}),
       Then(Then({{Nothing(), ""}}, Steps(3, [](SequenceWorld& w, int k) { w["Prop"]->SetLocalPosition({0.01f * k, 0.8f}); }, "")),
            {{Move("Prop", {0.03f, 0.74f}), "Shelf enter Prop, Prop enter Shelf"}})},

      // The distance test misses a box lying inside another along a shared edge: a kept
      // answer must never stand in for the test as the sensor comes to lie there.
      {"a sensor inside a fixture rises to lie along its edge and slides along it",
       ShelfAndProp({0, 0.2f}),
       Then({{Nothing(), "Shelf enter Prop, Prop enter Shelf"},
             {Move("Prop", {0, 0.23f}), "Shelf stay Prop, Prop stay Shelf"},
             {Move("Prop", {0, 0.25f}), "Shelf stay Prop, Prop stay Shelf"}},
            Steps(3, [](SequenceWorld& w, int k) { w["Prop"]->SetLocalPosition({0.01f * k, 0.25f}); },
                  "Shelf stay Prop, Prop stay Shelf"))},

      {"a sensor on a long arm turned a little each step about a far pivot",
       [](SequenceWorld& w) {
         w.Obj("Bench", {0, 0});
         w.Box("Bench", {2, 1});
         w.Obj("Pivot", {-10, 0}, Body::Kinematic);
         // Tip lies at the world origin, 10 from the pivot, so one degree lifts it by about 0.17,
         // far more than its own small turn suggests. At 4 degrees its centre is near y = 0.70 and
         // its lowest corner near 0.43, still in the bench; at 5.8 degrees the corner is near 0.74
         // and clear of the top at 0.5.
         w.Obj("Tip", {10, 0}, Body::None, "Pivot");
         w.Box("Tip", {0.5f, 0.5f}, true);
       },
       Then({{Nothing(), "Bench enter Tip, Tip enter Bench"}},
            Then(Steps(4, [](SequenceWorld& w, int k) { w["Pivot"]->SetLocalEulerAngles({0, 0, 1.0f * k}); },
                       "Bench stay Tip, Tip stay Bench"),
                 {{Turn("Pivot", {0, 0, 5.8f}), "Bench exit Tip, Tip exit Bench"},
                  {Turn("Pivot", {0, 0, 4.0f}), "Bench enter Tip, Tip enter Bench"}}))},

      {"a hand and the prop it holds turned together, then the prop slides out of the hand",
       [](SequenceWorld& w) {
         w.Obj("Arm", {-6, 0});
         w.Obj("Hand", {6, 0}, Body::Kinematic, "Arm");
         w.Box("Hand", {1, 1}, true);
         // Prop hangs under Hand, so its local x is its distance from the hand's centre. Half
         // widths of 0.5 and 0.2 part at 0.7: 0.69 stays and 0.71 exits, however the arm is turned
         // by then.
         w.Obj("Prop", {0.1f, 0}, Body::Kinematic, "Hand");
         w.Box("Prop", {0.4f, 0.4f}, true);
       },
       Then({{Nothing(), "Hand enter Prop, Prop enter Hand"}},
            Then(Steps(20,
                       [](SequenceWorld& w, int k) {
                         // The arm ends at 140 degrees and 2 units along, so both boxes travel far
                         // in the world while their place relative to each other does not change.
                         // The pair must stay whole through all of it.
                         w["Arm"]->SetLocalEulerAngles({0, 0, 7.0f * k});
                         w["Arm"]->SetLocalPosition({-6 + 0.1f * k, 0});
                       },
                       "Hand stay Prop, Prop stay Hand"),
                 {{Move("Prop", {0.69f, 0}), "Hand stay Prop, Prop stay Hand"},
                  {Move("Prop", {0.71f, 0}), "Hand exit Prop, Prop exit Hand"}}))},

      {"a holder's scale grows a cup apart into touch and shrinks a touching one out",
       [](SequenceWorld& w) {
         // Plate begins at x = 0.7 and Cup's half width is 0.25 times the holder's scale. At 2.6
         // it reaches 0.65, at 2.9 it reaches 0.725 and enters, 2.85 still gives 0.7125, and 2.7
         // falls back to 0.675. The cup's centre does not move, so only its size can tell.
         w.Obj("Plate", {1.2f, 0});
         w.Box("Plate", {1, 1});
         w.Obj("Holder", {0, 0}, Body::Kinematic);
         w.Obj("Cup", {0, 0}, Body::None, "Holder");
         w.Box("Cup", {0.5f, 0.5f}, true);
       },
       Then(Then({{Nothing(), ""}},
                 Steps(4, [](SequenceWorld& w, int k) { w["Holder"]->SetLocalScale({1 + 0.4f * k, 1, 1}); }, "")),
            {{[](SequenceWorld& w) { w["Holder"]->SetLocalScale({2.9f, 1, 1}); }, "Plate enter Cup, Cup enter Plate"},
             {[](SequenceWorld& w) { w["Holder"]->SetLocalScale({2.85f, 1.5f, 1}); }, "Plate stay Cup, Cup stay Plate"},
             {[](SequenceWorld& w) { w["Holder"]->SetLocalScale({2.7f, 1, 1}); }, "Plate exit Cup, Cup exit Plate"}})},

      {"a shape changed through a field while its pair's answer is kept",
       [](SequenceWorld& w) {
         ShelfAndProp({0, 0})(w);
         // Made after Prop, so in their pair Prop is told first, the reverse of the order with
         // Shelf.
         w.Obj("Far", {5, 0});
         w.Box("Far", {1, 1});
       },
       {{Nothing(), "Shelf enter Prop, Prop enter Shelf"},
        {Move("Prop", {0.01f, 0}), "Shelf stay Prop, Prop stay Shelf"},
        {[](SequenceWorld& w) {
           w["Prop"]->SetLocalPosition({0.02f, 0});
           // Prop moves by only 0.01, well inside the depth found earlier, yet the new offset puts
           // Shelf's box at x from 2 to 4. An answer kept from before the field changed would
           // wrongly report a stay.
           w["Shelf"]->GetComponent<BoxCollider2D>()->offset = {3, 0};
         },
         "Shelf exit Prop, Prop exit Shelf"},
        {[](SequenceWorld& w) {
           w["Prop"]->SetLocalPosition({0.03f, 0});
           // The box's centre comes to 0.03 + 4.9 = 4.93, inside Far's span of 4.5 to 5.5 and
           // beyond the shifted Shelf, although the object has hardly moved.
           w["Prop"]->GetComponent<BoxCollider2D>()->offset = {4.9f, 0};
         },
         "Prop enter Far, Far enter Prop"},
        {Move("Prop", {0.04f, 0}), "Prop stay Far, Far stay Prop"}}},

      {"a touching sensor's own offset carries it out while its object stays",
       ShelfAndProp({0, 0}),
       {{Nothing(), "Shelf enter Prop, Prop enter Shelf"},
        {[](SequenceWorld& w) { w["Prop"]->GetComponent<BoxCollider2D>()->offset = {0, 0.5f}; }, "Shelf stay Prop, Prop stay Shelf"},
        {[](SequenceWorld& w) { w["Prop"]->GetComponent<BoxCollider2D>()->offset = {0, 0.8f}; }, "Shelf exit Prop, Prop exit Shelf"}}},

      {"a sensor off its object's centre turned about that centre swings out",
       [](SequenceWorld& w) {
         ShelfAndProp({0, 0})(w);
         // The box's centre circles the object at a distance of 0.8. At 30 degrees it is near
         // (0.69, 0.4) and still touches; at 90 it is at (0, 0.8), past the limit of 0.75. The
         // object's own place stays the same, so movement has to be judged at the shape.
         w["Prop"]->GetComponent<BoxCollider2D>()->offset = {0.8f, 0};
       },
       {{Nothing(), "Shelf enter Prop, Prop enter Shelf"},
        {Turn("Prop", {0, 0, 30}), "Shelf stay Prop, Prop stay Shelf"},
        {Turn("Prop", {0, 0, 90}), "Shelf exit Prop, Prop exit Shelf"}}},

      {"a dynamic block pushed toward a wall in small steps collides on the step it meets",
       [](SequenceWorld& w) {
         w.Obj("Wall", {0, 0});
         w.Box("Wall", {1, 4});
         // A dynamic solid body, so that the first touch is heard as a collision and not as a
         // trigger call. The centres meet at a distance of 1: the small steps end at 1.3, 1.05 is
         // still silent, and 0.95 collides.
         w.Obj("Block", {2, 0}, Body::Dynamic);
         w.Box("Block", {1, 1});
       },
       Then(Steps(7, [](SequenceWorld& w, int k) { w["Block"]->SetLocalPosition({2 - 0.1f * k, 0}); }, ""),
            {{Move("Block", {1.05f, 0}), ""},
             {Move("Block", {0.95f, 0}), "Wall collide Block, Block collide Wall"}})},
  };
  return table;
}

TEST(ContactSequences, AKeptAnswerTellsWhatATestWouldHaveToldOnTheSameStep) { Play(KeptAnswerSequences()); }

}  // namespace
