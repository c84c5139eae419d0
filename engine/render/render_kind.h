#pragma once
// The kind tags of the components that drawing and the UI walk every frame
// (Component::kindTag), and the cast-free lookups they allow.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace kind {
constexpr uint8_t kSpriteRenderer = 1;
constexpr uint8_t kTextLabel = 2;
constexpr uint8_t kParticleSystem = 3;
constexpr uint8_t kSpriteMask = 4;
constexpr uint8_t kSortingGroup = 5;
constexpr uint8_t kFloorSorting = 6;
constexpr uint8_t kCanvas = 7;
constexpr uint8_t kRectTransform = 8;
constexpr uint8_t kUIImage = 9;
constexpr uint8_t kUIText = 10;
constexpr uint8_t kUIButton = 11;
}  // namespace kind

// `c` as a T when it is one (T has a kKindTag), else null.
template <typename T> const T* KindCast(const Component& c) {
  return c.kindTag() == T::kKindTag ? static_cast<const T*>(&c) : nullptr;
}

// The first T on `o`, or null: GetComponent<T> without casts.
template <typename T> T* FindKind(const SceneObject& o) {
  for (auto& c : o.components())
    if (c->kindTag() == T::kKindTag) return static_cast<T*>(c.get());
  return nullptr;
}

}  // namespace engine
