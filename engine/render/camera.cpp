#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"

namespace engine {

namespace {

// Enabled cameras in the order they were switched on.
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}

float CameraAngle(const Camera& cam) { return cam.gameObject() ? cam.gameObject()->eulerAngles().z : 0.0f; }
Vector3 CameraPosition(const Camera& cam) { return cam.gameObject() ? cam.gameObject()->position() : Vector3{}; }

// World x/y to the camera's own unturned frame.
Affine2D WorldToView(const Camera& cam) {
  Vector3 p = CameraPosition(cam);
  return (Affine2D::Translate(p.x, p.y) * Affine2D::Rotate(CameraAngle(cam))).Inverse();
}

}  // namespace

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : Enabled()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() {
  // Every conversion divides by the size: a view of no height would put the world at infinity.
  if (!(orthographicSize > 0) || !std::isfinite(orthographicSize)) {
    Log::Error("camera ", gameObject()->name, ": orthographicSize ", orthographicSize,
               " is not a size above 0; it shows 5 units instead");
    orthographicSize = 5;
  }
  auto& list = Enabled();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() { std::erase(Enabled(), this); }
void Camera::OnDestroy() { std::erase(Enabled(), this); }

float Camera::aspect() const { return Screen::aspect(); }
int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

float Camera::pixelsPerUnit() const {
  float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
  return static_cast<float>(Screen::height()) / (2.0f * size);
}

Affine2D Camera::WorldToScreenMatrix() const {
  float ppu = pixelsPerUnit();
  Affine2D viewport{ppu, 0, 0, -ppu, Screen::width() * 0.5f, Screen::height() * 0.5f};
  return viewport * WorldToView(*this);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector2 s = WorldToScreenMatrix().Apply(world.xy());
  return {s.x, s.y, world.z - CameraPosition(*this).z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Vector2 w = WorldToScreenMatrix().Inverse().Apply(screen.xy());
  return {w.x, w.y, CameraPosition(*this).z + screen.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  Vector3 origin = ScreenToWorldPoint({screen.x, screen.y, 0});
  return {origin, {0, 0, 1}};
}

Rect Camera::viewRect() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return TransformedBounds(WorldToScreenMatrix().Inverse(), {0, 0, w, h});
}

}  // namespace engine
