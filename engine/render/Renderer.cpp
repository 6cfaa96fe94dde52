/*
 * Supplies what stands behind the renderer interface: a default that offers no pixels, a renderer
 * that records frames, enum names and an environment switch.
 */
#include "engine/render/Renderer.h"

#include <cstdlib>
#include <string_view>

namespace engine {

bool FrameChecksRequested() {
  // Read once, on the first call; later changes to the variable go unnoticed, and a value other
  // than exactly "1" counts as off.
  static const bool on = [] {
    const char* value = std::getenv("VELQUIZ_CHECK_FRAMES");
    return value && std::string_view(value) == "1";
  }();
  return on;
}

std::optional<PixelImage> Renderer::rasterize(const DrawList&) { return std::nullopt; }

void NullRenderer::present(const DrawList& frame) {
  ++frames_;
  last_ = frame;
}

const char* ToString(FillMethod method) {
  switch (method) {
    case FillMethod::Horizontal: return "Horizontal";
    case FillMethod::Vertical: return "Vertical";
    case FillMethod::Radial90: return "Radial90";
    case FillMethod::Radial180: return "Radial180";
    case FillMethod::Radial360: return "Radial360";
  }
  // Reached when the value matches no enumerator, for instance after a cast from a bad number.
  return "Horizontal";
}

const char* ToString(FontStyle style) {
  switch (style) {
    case FontStyle::Normal: return "Normal";
    case FontStyle::Bold: return "Bold";
    case FontStyle::Italic: return "Italic";
    case FontStyle::BoldAndItalic: return "BoldAndItalic";
  }
  return "Normal";
}

}  // namespace engine
