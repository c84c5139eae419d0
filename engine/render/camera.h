#pragma once
// The orthographic camera. It looks along +z at the x/y plane from its own position,
// turned only about z. Screen points are in pixels with the origin at the top left of
// the drawable area, x to the right and y downwards; z of a screen point is the distance
// along the view direction (world z minus the camera's z when unturned).
//
//   pixelsPerUnit = screenHeight / (2 * orthographicSize)
//   screen.x = screenWidth / 2 + (world.x - camera.x) * pixelsPerUnit
//   screen.y = screenHeight / 2 - (world.y - camera.y) * pixelsPerUnit

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/affine2d.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public ComponentBase<Camera> {
 public:
  static constexpr const char* kTypeName = "Camera";

  // Half the height of the view in world units.
  float orthographicSize = 5;
  // The screen is cleared to this before the world is drawn.
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  // The camera tagged "MainCamera" (the first enabled one), else the first enabled camera;
  // null when there is none.
  static Camera* main();

  // Width over height of the screen the game sees.
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float pixelsPerUnit() const;
  // The world rectangle the camera shows (unturned bounds when the camera is turned).
  Rect viewRect() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // The ray from the camera's plane through the screen point, along the view direction.
  Ray ScreenPointToRay(Vector3 screen) const;
  // World x/y to screen pixels.
  Affine2D WorldToScreenMatrix() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The view's maps as last made and what they were made from: every finger asks for
  // them each frame, and the camera seldom moves while they ask. A copy makes its own.
  struct View {
    const SceneObject* object = nullptr;
    uint32_t version = 0;
    uint32_t sizeBits = 0;
    int width = 0, height = 0;
    Vector3 position;
    Affine2D toScreen, toWorld;
    View() = default;
    View(const View&) {}
    View& operator=(const View&) {
      object = nullptr;
      return *this;
    }
  };
  const View& CurrentView() const;
  mutable View view_;
};

}  // namespace engine
