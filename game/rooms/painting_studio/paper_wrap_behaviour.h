#pragma once
// A paper wrap of the painting studio (a prop of type PAPER_WRAP).
//
// So far only what the drag loop calls; the wraps' pool comes with the painting easel.

#include "engine/core/component.h"

namespace game {

class PaperWrapBehaviour : public engine::ComponentBase<PaperWrapBehaviour> {
 public:
  static constexpr const char* kTypeName = "PaperWrapBehaviour";

  // Let go over the painting bin: back to the pool. Not built yet.
  void OnReset() {}
};

}  // namespace game
