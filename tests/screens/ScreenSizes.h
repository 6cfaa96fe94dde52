#pragma once

#include <array>
#include <string>

namespace screens_testing {

// The screen shapes every screen is checked at: the reference phone, a tall modern phone
// (9:20), a tablet (3:4) and a landscape window (16:9).
struct ScreenShape {
  int width;
  int height;
};
inline constexpr std::array<ScreenShape, 4> kScreenShapes{{{540, 960}, {1080, 2400}, {768, 1024}, {1280, 720}}};

inline std::string ToString(ScreenShape shape) {
  return std::to_string(shape.width) + "x" + std::to_string(shape.height);
}

}  // namespace screens_testing
