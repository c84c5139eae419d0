#pragma once
// The phase of a pointer (a finger or the mouse) as the input module hands it to the UI.

namespace engine {

enum class PointerPhase { Began, Moved, Stationary, Ended, Canceled };

}  // namespace engine
