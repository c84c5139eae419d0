#pragma once
// One picture of the stamp pile: shown while the pile holds at most StampCount stamps.

#include "engine/render/sprite.h"

namespace game {

struct StampsStackStruct {
  int StampCount = 0;  // the largest number of stamps in the pile this picture stands for
  engine::Sprite SpriteAccordingToStampCount;
};

}  // namespace game
