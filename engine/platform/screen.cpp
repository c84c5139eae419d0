#include "engine/platform/screen.h"

namespace engine {

int Screen::width_ = 1920;
int Screen::height_ = 1080;
float Screen::dpi_ = 160;

void Screen::Set(int width, int height, float dpi) {
  width_ = width < 1 ? 1 : width;
  height_ = height < 1 ? 1 : height;
  if (dpi >= 0) dpi_ = dpi;  // a negative or not-a-number density keeps the last one
}

}  // namespace engine
