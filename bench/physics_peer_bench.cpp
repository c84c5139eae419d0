// The physics step of the idle game scene, and beside it Box2D's own world (sleeping
// on) holding the same colliders: the same shapes where they stand, on the same bodies
// of the same kinds, triggers as sensors, colliders without a body on one static body.
// Both step 0.02 s at a time, in the same run, after settling: the idle scene, and ten
// props carried about (moved before each step: SetPosition here, SetTransform there).

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/game_scene.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/convex_pieces.h"
#include "engine/physics/rigidbody2d.h"

namespace {

using engine::Collider2D;
using engine::ColliderShape2D;
using engine::Rigidbody2D;
using engine::RigidbodyType2D;
using engine::Vector2;

constexpr float kDt = 0.02f;
constexpr int kSettleSteps = 100;  // 2 s: past Box2D's half a second before a body sleeps

bool LoadScene(benchmark::State& state, bench::GameScene& game) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::Screen::Set(1920, 1080, 160);
  if (!game.Load()) {
    state.SkipWithError("Main did not load");
    return false;
  }
  for (int i = 0; i < 12; ++i) game.runtime().Frame(1.0f / 60);
  return true;
}

// Box2D's world holding what the game scene's physics world holds now.
class Box2DCopy {
 public:
  explicit Box2DCopy(engine::Runtime& runtime) : world_(b2Vec2(0, -9.81f)) {
    world_.SetAllowSleeping(true);
    b2BodyDef groundDef;
    ground_ = world_.CreateBody(&groundDef);
    for (Collider2D* c : runtime.FindObjectsOfType<Collider2D>()) {
      if (!c->isActiveAndEnabled()) continue;
      Rigidbody2D* rb = c->attachedRigidbody();
      if (rb && (!rb->enabled() || !rb->simulated)) continue;
      AddFixtures(*c, rb ? BodyOf(*rb) : ground_);
    }
  }

  void Step() { world_.Step(kDt, 8, 3); }
  // The body standing for `rb`, or null when it has none.
  b2Body* Find(const Rigidbody2D* rb) const {
    auto it = bodies_.find(rb);
    return it == bodies_.end() ? nullptr : it->second;
  }
  int bodies() const { return world_.GetBodyCount(); }
  int fixtures() const { return fixtures_; }
  int contacts() const { return world_.GetContactCount(); }
  int awake() const {
    int n = 0;
    for (const b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) n += b->IsAwake() && b->GetType() != b2_staticBody;
    return n;
  }

 private:
  b2Body* BodyOf(Rigidbody2D& rb) {
    auto it = bodies_.find(&rb);
    if (it != bodies_.end()) return it->second;
    const engine::SceneObject* o = rb.gameObject();
    b2BodyDef def;
    def.type = rb.bodyType() == RigidbodyType2D::Dynamic     ? b2_dynamicBody
               : rb.bodyType() == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                              : b2_staticBody;
    engine::Vector3 p = o->position();
    def.position.Set(p.x, p.y);
    def.angle = o->eulerAngles().z * engine::kDeg2Rad;
    def.linearVelocity.Set(rb.velocity.x, rb.velocity.y);
    def.gravityScale = rb.gravityScale;
    def.fixedRotation = rb.freezeRotation;
    b2Body* body = world_.CreateBody(&def);
    bodies_.emplace(&rb, body);
    return body;
  }

  void AddFixtures(const Collider2D& c, b2Body* body) {
    engine::Matrix4x4 m = c.gameObject()->localToWorldMatrix();
    // World point, then into the body's frame.
    auto place = [&](Vector2 v) {
      b2Vec2 w(m.m[0] * v.x + m.m[4] * v.y + m.m[12], m.m[1] * v.x + m.m[5] * v.y + m.m[13]);
      return body->GetLocalPoint(w);
    };
    b2FixtureDef def;
    def.isSensor = c.isTrigger;
    def.density = 1;
    ColliderShape2D s = c.shape();
    if (s.kind == ColliderShape2D::Kind::Circle) {
      b2CircleShape circle;
      circle.m_p = place(s.offset);
      float scale = std::max(std::hypot(m.m[0], m.m[1]), std::hypot(m.m[4], m.m[5]));
      circle.m_radius = s.radius * scale;
      if (!(circle.m_radius > 1e-6f)) return;
      def.shape = &circle;
      body->CreateFixture(&def);
      ++fixtures_;
      return;
    }
    std::vector<engine::physics_detail::ConvexPiece> pieces;
    if (s.kind == ColliderShape2D::Kind::Box) {
      float hx = std::fabs(s.size.x) / 2, hy = std::fabs(s.size.y) / 2;
      engine::physics_detail::ConvexPiece p;
      p.n = 4;
      p.v = {s.offset + Vector2{-hx, -hy}, s.offset + Vector2{hx, -hy}, s.offset + Vector2{hx, hy},
             s.offset + Vector2{-hx, hy}};
      pieces.push_back(p);
    } else if (s.points) {
      std::string problem;
      engine::physics_detail::SplitOutline(*s.points, s.offset, pieces, problem);
    }
    for (const auto& piece : pieces) {
      b2Vec2 v[b2_maxPolygonVertices];
      for (int i = 0; i < piece.n; ++i) v[i] = place(piece.v[static_cast<size_t>(i)]);
      b2PolygonShape poly;
      poly.Set(v, piece.n);
      def.shape = &poly;
      body->CreateFixture(&def);
      ++fixtures_;
    }
  }

  b2World world_;
  b2Body* ground_ = nullptr;
  std::unordered_map<const Rigidbody2D*, b2Body*> bodies_;
  int fixtures_ = 0;
};

// Our world's step alone: nothing moves but what the physics moves.
void BM_IdleSchoolPhysicsStep(benchmark::State& state) {
  bench::GameScene game;
  if (!LoadScene(state, game)) return;
  engine::PhysicsWorld& world = game.physics();
  for (int i = 0; i < kSettleSteps; ++i) world.PhysicsStep(kDt);
  for (auto _ : state) world.PhysicsStep(kDt);
  state.counters["colliders"] = world.colliderCount();
  state.counters["bodies"] = world.bodyCount();
  state.counters["touching"] = world.touchingCount();
}
BENCHMARK(BM_IdleSchoolPhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Box2D's world with the same colliders, bodies asleep once they settle.
void BM_IdleSchoolBox2DWorldSleeping(benchmark::State& state) {
  bench::GameScene game;
  if (!LoadScene(state, game)) return;
  Box2DCopy copy(game.runtime());
  for (int i = 0; i < kSettleSteps; ++i) copy.Step();
  for (auto _ : state) copy.Step();
  state.counters["fixtures"] = copy.fixtures();
  state.counters["bodies"] = copy.bodies();
  state.counters["contacts"] = copy.contacts();
  state.counters["awake"] = copy.awake();
}
BENCHMARK(BM_IdleSchoolBox2DWorldSleeping)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Ten props of the first room, carried on small loops as fingers carry them (kinematic
// while held, as the game makes them), moved before each step.
const char* const kCarried[] = {
    "SectionsContainer/Classroom/Layer1/Table/Plate/Apple", "SectionsContainer/Classroom/Layer1/Shelf/Apple",
    "SectionsContainer/Classroom/Layer1/ObjectHolder/Pear", "SectionsContainer/Classroom/Layer1/Shelf/Book",
    "SectionsContainer/Classroom/Layer2/Knife",         "SectionsContainer/Classroom/Layer2/ToyDuck",
    "SectionsContainer/Classroom/Layer2/WateringCan",   "SectionsContainer/Classroom/Layer2/FishFeeder",
    "SectionsContainer/Classroom/Layer2/Pear",          "SectionsContainer/Classroom/Layer1/Table/Pencil",
};

struct Carried {
  std::vector<engine::SceneObject*> objects;
  std::vector<Vector2> home;
  // The scene loaded and the props found; false (the benchmark skipped) otherwise.
  bool Load(benchmark::State& state, bench::GameScene& game) {
    if (!LoadScene(state, game)) return false;
    if (Find(game)) return true;
    state.SkipWithError("a prop to carry is missing");
    return false;
  }
  bool Find(bench::GameScene& game) {
    for (const char* path : kCarried) {
      engine::SceneObject* o = game.runtime().activeScene()->FindByPath(path);
      auto* rb = o ? o->GetComponent<Rigidbody2D>() : nullptr;
      if (!rb) return false;
      rb->SetBodyType(RigidbodyType2D::Kinematic);
      objects.push_back(o);
      home.push_back(o->position().xy());
    }
    return true;
  }
  Vector2 At(size_t i, int step) const {
    float phase = static_cast<float>(step) * kDt * 1.5f + static_cast<float>(i);
    return {home[i].x + 1.5f * std::sin(phase), home[i].y + 1 + 0.75f * std::cos(phase)};
  }
};

void BM_DraggingSchoolPhysicsStep(benchmark::State& state) {
  bench::GameScene game;
  Carried carried;
  if (!carried.Load(state, game)) return;
  engine::PhysicsWorld& world = game.physics();
  int step = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < carried.objects.size(); ++i) {
      Vector2 p = carried.At(i, step);
      carried.objects[i]->SetPosition({p.x, p.y, 0});
    }
    world.PhysicsStep(kDt);
    ++step;
  }
  state.counters["touching"] = world.touchingCount();
}
BENCHMARK(BM_DraggingSchoolPhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DraggingSchoolBox2DWorldSleeping(benchmark::State& state) {
  bench::GameScene game;
  Carried carried;
  if (!carried.Load(state, game)) return;
  Box2DCopy copy(game.runtime());
  std::vector<b2Body*> bodies;
  for (engine::SceneObject* o : carried.objects) bodies.push_back(copy.Find(o->GetComponent<Rigidbody2D>()));
  for (int i = 0; i < kSettleSteps; ++i) copy.Step();
  int step = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      if (!bodies[i]) continue;
      Vector2 p = carried.At(i, step);
      bodies[i]->SetTransform({p.x, p.y}, bodies[i]->GetAngle());
    }
    copy.Step();
    ++step;
  }
  state.counters["contacts"] = copy.contacts();
  state.counters["awake"] = copy.awake();
}
BENCHMARK(BM_DraggingSchoolBox2DWorldSleeping)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
