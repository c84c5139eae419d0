#include "engine/ui/ui_event.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

void InvokeUIEvents(const std::vector<UIEventCall>& calls, std::string_view from) {
  // A call may load a scene or destroy the caller; the list is the caller's, so copy it.
  std::vector<UIEventCall> copy = calls;
  for (const UIEventCall& c : copy) {
    // A target going with its scene (a press ended by the scene's end) hears nothing.
    if (!c.target || c.target->isDestroyed()) continue;
    bool taken = false;
    for (auto& comp : c.target->components()) {
      auto* r = dynamic_cast<UIEventReceiver*>(comp.get());
      if (r && comp->hasAwoken() && r->OnUIEvent(c.call, c.argument)) {
        taken = true;
        break;
      }
    }
    if (!taken) Log::Warning(from, ": nothing on ", c.target->Path(), " runs \"", c.call, "\"");
  }
}

}  // namespace engine
