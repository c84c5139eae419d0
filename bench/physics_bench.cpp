#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

using namespace engine;

namespace {

constexpr float kSectionWidth = 20.47f;
constexpr int kSections = 10;

// Stands for a game component that listens to contacts.
struct Listener : ComponentBase<Listener> {
  static constexpr const char* kTypeName = "Listener";
  static inline int64_t calls = 0;
  void OnTriggerEnter2D(Collider2D&) override { ++calls; }
  void OnTriggerStay2D(Collider2D&) override { ++calls; }
  void OnTriggerExit2D(Collider2D&) override { ++calls; }
  void OnCollisionEnter2D(const Collision2D&) override { ++calls; }
};
// Stands for the other components of an object (renderer, behaviour), which hear nothing.
struct Bystander : ComponentBase<Bystander> {
  static constexpr const char* kTypeName = "Bystander";
};

// The school row at rest: per section a floor and a table (colliders without a body),
// two characters (a kinematic body with a solid collider, two hand triggers and a
// sensor) and props (a static body with a solid collider and a trigger sensor under
// it, standing on the floor or the table so that the sensors touch them). `held` of
// the props are kinematic and carried around by a finger every step.
struct Row {
  Runtime runtime;
  std::unique_ptr<PhysicsWorld> world;
  std::vector<SceneObject*> held;
  std::vector<Vector2> heldHome;
  int colliders = 0;
  float t = 0;

  SceneObject* Make(Scene& scene, const std::string& name, Vector2 pos, SceneObject* parent = nullptr) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetLocalPosition(pos);
    o->AttachComponentAsleep(std::make_unique<Bystander>());
    o->AttachComponentAsleep(std::make_unique<Listener>());
    return o;
  }
  template <typename C> C* Add(SceneObject* o) {
    ++colliders;
    auto c = std::make_unique<C>();
    C* raw = c.get();
    o->AttachComponentAsleep(std::move(c));
    return raw;
  }
  Rigidbody2D* Body(SceneObject* o, RigidbodyType2D type) {
    auto b = std::make_unique<Rigidbody2D>();
    b->SetBodyType(type);
    Rigidbody2D* raw = b.get();
    o->AttachComponentAsleep(std::move(b));
    return raw;
  }

  Row(int props, int heldCount) {
    auto scene = std::make_unique<Scene>("Row");
    for (int s = 0; s < kSections; ++s) {
      float x0 = static_cast<float>(s) * kSectionWidth;
      SceneObject* floor = Make(*scene, "Floor", {x0 + kSectionWidth / 2, -7.5f});
      Add<BoxCollider2D>(floor)->size = {kSectionWidth, 1};
      SceneObject* table = Make(*scene, "Table", {x0 + 6, -4.5f});
      Add<BoxCollider2D>(table)->size = {6, 1};
      for (int c = 0; c < 2; ++c) {
        SceneObject* ch = Make(*scene, "Character", {x0 + 12 + 4.0f * static_cast<float>(c), -5.5f});
        Body(ch, RigidbodyType2D::Kinematic);
        Add<BoxCollider2D>(ch)->size = {1.2f, 3};
        for (int h = 0; h < 2; ++h) {
          SceneObject* hand = Make(*scene, h ? "NAME_HAND_RIGHT" : "NAME_HAND_LEFT", {h ? 0.8f : -0.8f, 0}, ch);
          auto* trigger = Add<CircleCollider2D>(hand);
          trigger->radius = 0.35f;
          trigger->isTrigger = true;
        }
        SceneObject* sensor = Make(*scene, "Sensor", {0, -1.4f}, ch);
        auto* feel = Add<BoxCollider2D>(sensor);
        feel->size = {1, 0.4f};
        feel->isTrigger = true;
      }
    }
    int perSection = props / kSections;
    for (int i = 0; i < props; ++i) {
      int s = i / perSection;
      int k = i % perSection;
      float x0 = static_cast<float>(s) * kSectionWidth;
      // A third of them on the table, the rest along the floor of the section.
      int onTableCount = perSection / 3, onFloorCount = perSection - onTableCount;
      bool onTable = k < onTableCount;
      float x = onTable ? x0 + 3.4f + 5.2f * static_cast<float>(k) / static_cast<float>(onTableCount)
                        : x0 + 1 + 18.0f * static_cast<float>(k - onTableCount) / static_cast<float>(onFloorCount);
      float y = onTable ? -3.6f : -6.6f;
      SceneObject* prop = Make(*scene, "Prop", {x, y});
      bool isHeld = static_cast<int>(held.size()) < heldCount && k == perSection / 2;
      Body(prop, isHeld ? RigidbodyType2D::Kinematic : RigidbodyType2D::Static);
      Add<BoxCollider2D>(prop)->size = {0.8f, 0.8f};
      SceneObject* sensor = Make(*scene, "Sonar", {0, -0.4f}, prop);
      auto* feel = Add<BoxCollider2D>(sensor);
      feel->size = {0.6f, 0.3f};
      feel->isTrigger = true;
      if (isHeld) {
        held.push_back(prop);
        heldHome.push_back({x, y});
      }
    }
    runtime.ActivateScene(std::move(scene));
    world = std::make_unique<PhysicsWorld>(runtime);
    for (int i = 0; i < 50; ++i) Step();  // settle the contact lists
  }
  ~Row() { world.reset(); }

  // A finger carries each held prop in a loop over the props, the table and a character.
  void Step() {
    t += 0.02f;
    for (size_t i = 0; i < held.size(); ++i) {
      float phase = t * 1.5f + static_cast<float>(i);
      Vector2 home = heldHome[i];
      held[i]->SetPosition({home.x + 4 * std::sin(phase), home.y + 2 + 1.5f * std::cos(phase), 0});
    }
    world->PhysicsStep(0.02f);
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  Row row(static_cast<int>(state.range(0)), 10);
  int64_t callsBefore = Listener::calls;
  for (auto _ : state) row.Step();
  state.counters["colliders"] = row.colliders;
  state.counters["touching"] = row.world->touchingCount();
  state.counters["calls/step"] =
      static_cast<double>(Listener::calls - callsBefore) / static_cast<double>(state.iterations());
}
// 150 props (300 prop colliders) make the 400 colliders of the goal; 300 props, each with
// its own collider and sensor, show the headroom.
BENCHMARK(BM_PhysicsStep)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
