/*
 * Keeps a list of the enabled 3D boxes and casts rays against it. Boxes enter and leave through
 * their enable, disable and destroy callbacks; Raycast carries the ray into each box's local
 * space, where a rotated box becomes axis-aligned, and keeps the nearest entry.
 */
#include "engine/physics/physics3d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/box_collider3d.h"

namespace engine {

namespace {

// Holds plain pointers without owning them, in the order the boxes were enabled. Being a
// function-local static, it exists by the time the first caller needs it.
std::vector<BoxCollider3D*>& Boxes() {
  static std::vector<BoxCollider3D*> boxes;
  return boxes;
}

// The ray parameter where a ray in the box's local space enters [lo, hi], or -1.
float SlabEnter(Vector3 o, Vector3 d, Vector3 lo, Vector3 hi) {
  // Starting at 0 makes an origin inside the box return 0 and rejects a box behind the ray, whose
  // tmax is negative.
  float tmin = 0, tmax = std::numeric_limits<float>::infinity();
  const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
  const float los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(ds[i]) < 1e-12f) {
      // A ray parallel to this pair of faces never crosses them, so it can only hit if it already
      // lies between them.
      if (os[i] < los[i] || os[i] > his[i]) return -1;
      continue;
    }
    // With o = -3, d = 2 and faces at -1 and 1, the ray enters at 1 and leaves at 2. A negative d
    // swaps the two.
    float a = (los[i] - os[i]) / ds[i], b = (his[i] - os[i]) / ds[i];
    if (a > b) std::swap(a, b);
    tmin = std::max(tmin, a);
    tmax = std::min(tmax, b);
    if (tmin > tmax) return -1;
  }
  return tmin;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void BoxCollider3D::OnEnable() {
  auto& all = Boxes();
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void BoxCollider3D::OnDisable() { std::erase(Boxes(), this); }
void BoxCollider3D::OnDestroy() { std::erase(Boxes(), this); }

const std::vector<BoxCollider3D*>& BoxCollider3D::All() { return Boxes(); }

bool Physics3D::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  hit = {};
  if (!Finite(ray.origin) || !Finite(ray.direction) || ray.direction.SqrMagnitude() < 1e-20f) return false;
  // Unit length makes t a distance in world units, comparable with maxDistance and between boxes
  // of different scale.
  Vector3 dir = ray.direction * (1.0f / ray.direction.Magnitude());
  float best = std::numeric_limits<float>::infinity();
  for (BoxCollider3D* box : Boxes()) {
    const SceneObject* o = box->gameObject();
    if (!o || !box->isActiveAndEnabled() || !LayerInMask(o->layer, layerMask)) continue;
    Matrix4x4 toWorld = o->localToWorldMatrix();
    const float* m = toWorld.m;
    float det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                m[8] * (m[1] * m[6] - m[5] * m[2]);
    if (std::fabs(det) < 1e-12f) continue;  // a box squashed flat has no inside
    Matrix4x4 toLocal = toWorld.InverseAffine();
    Vector3 a = box->center - box->size * 0.5f, b = box->center + box->size * 0.5f;
    // A negative size would turn the corners round, so they are sorted per axis.
    Vector3 lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    Vector3 hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    // The local ray keeps the world parameter: local point = toLocal(origin + t * dir).
    float t = SlabEnter(toLocal.MultiplyPoint(ray.origin), toLocal.MultiplyVector(dir), lo, hi);
    if (!std::isfinite(t) || t < 0 || t > maxDistance || t >= best) continue;
    best = t;
    hit.collider = box;
    hit.distance = t;
    hit.point = ray.origin + dir * t;
  }
  return hit.collider != nullptr;
}

}  // namespace engine
