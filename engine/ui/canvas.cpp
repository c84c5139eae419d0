/*
 * Keeps one shared list of the enabled canvases: OnEnable adds, and both OnDisable and the
 * destructor remove, so no pointer to a destroyed canvas stays in it.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Canvas*>& EnabledList() {
  static std::vector<Canvas*> list;
  return list;
}
}  // namespace

Canvas::~Canvas() { std::erase(EnabledList(), this); }

void Canvas::OnEnable() {
  auto& list = EnabledList();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() { std::erase(EnabledList(), this); }

const std::vector<Canvas*>& Canvas::Enabled() { return EnabledList(); }

}  // namespace engine
