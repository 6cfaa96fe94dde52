#pragma once

namespace engine {

// The drawing surface as game code sees it: its size in pixels and its density.
// The UI runtime sets the size from its renderer before each frame is laid out.
class Screen {
 public:
  static int width();
  static int height();
  // Dots per inch; desktop stand-in value unless set (the window asks the display).
  static float dpi();
  static void setSize(int width, int height);
  static void setDpi(float dpi);
  static void reset();
};

}  // namespace engine
