#include "engine/render/SoftwareRenderer.h"

namespace engine {

void SoftwareRenderer::present(const DrawList& frame) {
  // Most frames repeat the last one: comparing costs less than copying (no allocation).
  if (!hasFrame_ || !frame.sameAs(last_)) last_ = frame;
  hasFrame_ = true;
  ++frames_;
}

std::optional<PixelImage> SoftwareRenderer::rasterize(const DrawList& frame) { return rasterizer_.draw(frame); }

}  // namespace engine
