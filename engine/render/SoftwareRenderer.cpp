/*
 * Presenting stores an address and updates counters, while rasterize() draws whichever frame it is
 * given, not the last one presented.
 */
#include "engine/render/SoftwareRenderer.h"

namespace engine {

void SoftwareRenderer::present(const DrawList& frame) {
  last_ = &frame;
  revision_ = frame.revision;
  ++frames_;
}

std::optional<PixelImage> SoftwareRenderer::rasterize(const DrawList& frame) { return rasterizer_.draw(frame); }

}  // namespace engine
