#pragma once
// The saved state of the painting easel. Members are in their saved order.

#include <cstdint>
#include <map>

namespace game {

struct PaintingModel {
  int32_t PaintingIndex = 0;  // which of the easel's pictures is up, from 0
  // Per part of the current picture, by the part's child index: painted or not.
  // Never null: a saved null reads as empty.
  std::map<int32_t, bool> PartsStatus;

  bool operator==(const PaintingModel&) const = default;
};

}  // namespace game
