#pragma once
// A paper wrap, the rolled-up sheet the easel drops (a prop of type PAPER_WRAP). Out
// of the pool it is an ordinary prop; let go over the painting bin it shrinks away and
// rests under the pool again, a spare for the next tears (no longer counted as out).

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class PaperWrapBehaviour : public engine::ComponentBase<PaperWrapBehaviour> {
 public:
  static constexpr const char* kTypeName = "PaperWrapBehaviour";
  static constexpr float kShrinkSeconds = 0.25f;
  static constexpr float kCountSeconds = 1.0f;
  // Where a wrap waits under the pool.
  static constexpr engine::Vector3 kPoolPlace{0, 5.22f, 0};

  // One second on, a wrap restored outside the pool is counted among the easel's wraps out.
  void Start() override;
  // Let go over the painting bin: shrinks away in kShrinkSeconds and rests in the pool, saved there.
  void OnReset();
};

}  // namespace game
