/*
 * Checks the object tree: placement under changing parents, sibling order, lookup by path, name
 * and tag, and the active state that flows down from ancestors. It also covers layer names, Euler
 * and quaternion conversion, and the world matrices kept between reads. Most tests build a small
 * tree in a scene the runtime already owns, change it and read the result back. The table tests
 * run their rows on the same objects, so each row starts from what the row before it left.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/runtime.h"

using namespace engine;

namespace {

// The tolerance is absolute and per axis, not a distance between the two points.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct HierarchyFixture : ::testing::Test {
  Runtime runtime;
  std::unique_ptr<Scene> owned = std::make_unique<Scene>("Test");
  // Must be declared after owned, from which it is set. It stays valid once SetUp has moved the
  // scene into the runtime, because only the ownership moves.
  Scene* scene = owned.get();
  void SetUp() override { runtime.ActivateScene(std::move(owned)); }
};

TEST_F(HierarchyFixture, ReparentKeepsWorldPlacementWithRotationAndScale) {
  SceneObject* a = scene->CreateObject("A");
  a->SetLocalPosition({2, 1, 0});
  a->SetLocalEulerAngles({0, 0, 90});
  a->SetLocalScale({2, 2, 1});
  SceneObject* b = scene->CreateObject("B");
  b->SetLocalPosition({-3, 4, 0});
  b->SetLocalEulerAngles({0, 0, 30});
  b->SetLocalScale({0.5f, 0.5f, 1});

  // World values must not change, so the local ones are solved for. The offset from A is (-5, 3);
  // turned by -90 it is (3, 5), and divided by A's scale of 2 it is (1.5, 2.5). The angle 30 - 90
  // = -60 reads as 300, and the scale becomes 0.5 / 2 = 0.25.
  b->SetParent(a, true);
  ExpectNear(b->position(), {-3, 4, 0});
  EXPECT_NEAR(b->eulerAngles().z, 30, 1e-3);
  ExpectNear(b->lossyScale(), {0.5f, 0.5f, 1});
  // In A's frame: rotated by -90 and halved.
  ExpectNear(b->localPosition(), {1.5f, 2.5f, 0});
  EXPECT_NEAR(b->localEulerAngles().z, 300, 1e-3);
  ExpectNear(b->localScale(), {0.25f, 0.25f, 1});

  b->SetParent(nullptr, false);  // keeps local values, so the world placement changes
  ExpectNear(b->position(), {1.5f, 2.5f, 0});
  EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(HierarchyFixture, SiblingMoves) {
  SceneObject* p = scene->CreateObject("P");
  SceneObject* c0 = scene->CreateObject("c0", p);
  SceneObject* c1 = scene->CreateObject("c1", p);
  SceneObject* c2 = scene->CreateObject("c2", p);
  auto order = [&] {
    std::string s;
    for (int i = 0; i < p->childCount(); ++i) s += p->GetChild(i)->name + " ";
    return s;
  };
  c2->SetAsFirstSibling();
  EXPECT_EQ(order(), "c2 c0 c1 ");
  c2->SetAsLastSibling();
  EXPECT_EQ(order(), "c0 c1 c2 ");
  // The index is the place in the finished order: c0 leaves the front, c1 moves up, and c0 lands
  // at 1.
  c0->SetSiblingIndex(1);
  EXPECT_EQ(order(), "c1 c0 c2 ");
  EXPECT_EQ(c0->GetSiblingIndex(), 1);
  c1->SetSiblingIndex(99);  // clamped to the last place
  EXPECT_EQ(order(), "c0 c2 c1 ");
  // Re-parenting appends as the last child.
  SceneObject* q = scene->CreateObject("Q", p);
  c0->SetParent(q);
  c0->SetParent(p);
  EXPECT_EQ(order(), "c2 c1 Q c0 ");
  // Never under itself.
  p->SetParent(c0);
  // c0 is a child of p, so accepting the call would close a loop in the tree. It is refused and p
  // stays a root.
  EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(HierarchyFixture, FindByPathNameAndTag) {
  SceneObject* root = scene->CreateObject("Root");
  SceneObject* mid = scene->CreateObject("Mid", root);
  SceneObject* leaf = scene->CreateObject("Leaf", mid);
  leaf->tag = "TAG_LAYER";
  // A path given to an object starts below that object, while a path given to the scene starts
  // with the root's own name.
  EXPECT_EQ(root->Find("Mid/Leaf"), leaf);
  EXPECT_EQ(scene->FindByPath("Root/Mid/Leaf"), leaf);
  EXPECT_EQ(scene->FindByName("Leaf"), leaf);
  EXPECT_EQ(runtime.FindWithTag("TAG_LAYER"), leaf);
  EXPECT_EQ(leaf->Path(), "Root/Mid/Leaf");
  // Leaf's own flag stays on, but an inactive parent hides it from a search by name unless the
  // second argument asks for inactive objects too.
  mid->SetActive(false);
  EXPECT_EQ(scene->FindByName("Leaf"), nullptr);
  EXPECT_EQ(scene->FindByName("Leaf", true), leaf);
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_TRUE(leaf->activeSelf());
}

// Whether an object is active in the hierarchy follows every change of its own flag, of
// an ancestor's and of its parent, down the whole subtree, and copies keep it.
TEST_F(HierarchyFixture, ActiveInHierarchyFollowsFlagsAndParents) {
  SceneObject* off = scene->CreateObject("Off");
  off->SetActive(false);
  SceneObject* on = scene->CreateObject("On");
  SceneObject* mid = scene->CreateObject("Mid", on);
  SceneObject* leaf = scene->CreateObject("Leaf", mid);
  SceneObject* hidden = scene->CreateObject("Hidden", leaf);
  hidden->SetActive(false);
  // The flags are the expected states after the action. Order matters: hidden turns active in the
  // last row only because an earlier row switched its own flag on while it was under mid.
  struct Step {
    const char* what;
    std::function<void()> act;
    bool mid, leaf, hidden;
  } steps[] = {
      {"as built", [] {}, true, true, false},
      {"under an inactive root", [&] { mid->SetParent(off); }, false, false, false},
      {"the root turned on", [&] { off->SetActive(true); }, true, true, false},
      {"the hidden one shown", [&] { hidden->SetActive(true); }, true, true, true},
      {"the root off again", [&] { off->SetActive(false); }, false, false, false},
      {"made a root", [&] { mid->SetParent(nullptr); }, true, true, true},
      {"its own flag off", [&] { mid->SetActive(false); }, false, false, false},
      {"a child moved out from under it", [&] { hidden->SetParent(on); }, false, false, true},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(mid->activeInHierarchy(), s.mid) << s.what;
    EXPECT_EQ(leaf->activeInHierarchy(), s.leaf) << s.what;
    EXPECT_EQ(hidden->activeInHierarchy(), s.hidden) << s.what;
  }
  // A copy of an inactive object is inactive, and so is everything under it.
  SceneObject* copy = runtime.Instantiate(*mid);
  // At this point mid is a root with its own flag off, and the copy takes that over.
  EXPECT_FALSE(copy->activeInHierarchy());
  EXPECT_FALSE(copy->Find("Leaf")->activeInHierarchy());
  // Leaf's own flag was copied as on, so switching the top object on is enough.
  copy->SetActive(true);
  EXPECT_TRUE(copy->Find("Leaf")->activeInHierarchy());
}

TEST(Layers, NamesAndNumbers) {
  EXPECT_EQ(NameToLayer("Default"), 0);
  EXPECT_EQ(NameToLayer("Ignore Raycast"), 2);
  // A number serves as a name for a layer without one, up to 31; "32" is out of range and gives
  // -1, as an unknown name does.
  EXPECT_EQ(NameToLayer("8"), 8);
  EXPECT_EQ(NameToLayer("32"), -1);
  EXPECT_EQ(NameToLayer("Water"), -1);
  EXPECT_EQ(LayerToName(2), "Ignore Raycast");
}

TEST(Quaternions, EulerRoundTrip) {
  for (Vector3 e : {Vector3{0, 0, 0}, Vector3{0, 0, 45}, Vector3{10, 20, 30}, Vector3{0, 0, 270}, Vector3{30, 200, 10}}) {
    // Different Euler triples can describe one rotation, so the angles are not compared directly.
    // Both rotations turn the same vector, which lies on no axis, and the results must agree.
    Vector3 back = Quaternion::Euler(e).eulerAngles();
    Quaternion a = Quaternion::Euler(e), b = Quaternion::Euler(back);
    Vector3 v{1, 2, 3};
    ExpectNear(a * v, b * v);
  }
  // Angles read back from a quaternion are not negative: -90 comes back as 270.
  EXPECT_NEAR(Quaternion::Euler({0, 0, -90}).eulerAngles().z, 270, 1e-3);
}

}  // namespace

namespace {

// The world matrix built afresh from every level's local values, as nothing is kept.
Matrix4x4 Uncached(const SceneObject& o) {
  // Reads only local values and recurses up to the root, multiplying parent by local, so a stale
  // kept matrix cannot leak into the reference.
  Matrix4x4 local = Matrix4x4::TRS(o.localPosition(), Quaternion::Euler(o.localEulerAngles()), o.localScale());
  return o.parent() ? Uncached(*o.parent()) * local : local;
}

void ExpectSameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
  // Compared element by element with a small tolerance, since the two results may round
  // differently.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << "element " << i;
}

}  // namespace

// Each change below, read at the bottom of a three-level chain, must show there at once;
// the version of the objects under the change moves, the others keep theirs.
TEST_F(HierarchyFixture, KeptWorldMatricesFollowEveryChangeAboveThem) {
  SceneObject* room = scene->CreateObject("Room");
  SceneObject* layer = scene->CreateObject("Layer", room);
  SceneObject* kid = scene->CreateObject("Kid", layer);
  SceneObject* other = scene->CreateObject("Other");
  kid->SetLocalPosition({1, 2, 0});
  layer->SetLocalPosition({0, -3, 0});
  struct Case {
    const char* name;
    std::function<void()> change;
    // Whether the kid's version must change. Keeping its world placement under a new parent still
    // counts as a change; writing the same position again does not.
    bool kidMoves;
  };
  const Case cases[] = {
      {"room moved", [&] { room->SetLocalPosition({4, 0, 0}); }, true},
      {"layer turned about z", [&] { layer->SetLocalEulerAngles({0, 0, 37}); }, true},
      {"layer turned about x and y", [&] { layer->SetLocalEulerAngles({20, 180, 10}); }, true},
      {"room mirrored", [&] { room->SetLocalScale({-1, 2, 1}); }, true},
      {"kid's own rotation by quaternion", [&] { kid->SetLocalRotation(Quaternion::Euler({0, 0, 200})); }, true},
      {"kid placed in the world", [&] { kid->SetPosition({-2, 5, 0}); }, true},
      {"kid moved under another root, world kept", [&] { kid->SetParent(other, true); }, true},
      {"kid's new root moved", [&] { other->SetLocalPosition({0, 1, 0}); }, true},
      {"kid back under the layer, local kept", [&] { kid->SetParent(layer, false); }, true},
      {"the same position again", [&] { room->SetLocalPosition(room->localPosition()); }, false},
      {"an unrelated root moved", [&] { other->SetLocalPosition({7, 7, 0}); }, false},
  };
  // The cases build on each other: moving other matters while the kid hangs under it, and no
  // longer does once the kid is back under layer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)kid->localToWorldMatrix();  // read, so the cache is clean before the change
    uint32_t before = kid->transformVersion();
    c.change();
    EXPECT_EQ(kid->transformVersion() != before, c.kidMoves);
    ExpectSameMatrix(kid->localToWorldMatrix(), Uncached(*kid));
    ExpectNear(kid->position(), Uncached(*kid).MultiplyPoint({0, 0, 0}));
  }
}

// The turn about z alone skips the composed rotation; it must give the same rotation.
TEST(Quaternions, TurnAboutZAloneMatchesTheComposedRotation) {
  Runtime runtime;
  SceneObject o;
  // The angles include negative ones and ones beyond a full turn, where the half angle used by a
  // quaternion changes the signs of z and w.
  for (float z : {0.0f, 30.0f, 90.0f, -45.0f, 180.0f, 359.5f, 1234.0f}) {
    o.SetLocalEulerAngles({0, 0, z});
    Quaternion fast = o.localRotation(), full = Quaternion::Euler({0, 0, z});
    EXPECT_FLOAT_EQ(fast.z, full.z) << z;
    EXPECT_FLOAT_EQ(fast.w, full.w) << z;
    // Compared exactly: a turn about z alone must leave no rounding residue on the other axes.
    EXPECT_EQ(fast.x, 0.0f);
    EXPECT_EQ(fast.y, 0.0f);
  }
}
