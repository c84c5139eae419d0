#pragma once
// The screen the game sees: the drawable area in pixels and its dots per inch.
// The platform keeps it current (a resize takes effect at once); tests set it directly.

namespace engine {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static float dpi() { return dpi_; }
  // Width over height; 1 for an empty screen.
  static float aspect() { return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f; }
  // Sizes below one pixel are raised to one. A dpi of 0 is a screen that reports no
  // density (some devices do); a negative one keeps the last.
  static void Set(int width, int height, float dpi);

 private:
  static int width_;
  static int height_;
  static float dpi_;
};

}  // namespace engine
