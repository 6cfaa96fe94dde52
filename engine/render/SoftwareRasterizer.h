#pragma once

#include <memory>

#include "engine/render/DrawList.h"
#include "engine/render/Fonts.h"
#include "engine/render/PixelImage.h"

namespace engine {

// Draws a frame into memory: shapes by their signed distance (anti-aliased edges, any
// rotation or scale), text through SDL2_ttf. Both the window and screenshots use it, so the
// two show the same pixels.
class SoftwareRasterizer {
 public:
  SoftwareRasterizer();
  ~SoftwareRasterizer();

  // Draws into `target`, resizing it to the frame's size.
  void draw(const DrawList& frame, PixelImage& target);
  PixelImage draw(const DrawList& frame);

  Fonts& fonts() { return *fonts_; }

 private:
  void drawShape(const ShapeCommand& shape, PixelImage& target);
  void drawAxisAlignedRect(const ShapeCommand& shape, const Rect& box, PixelImage& target);
  void drawText(const TextCommand& text, PixelImage& target);
  std::unique_ptr<Fonts> fonts_;
};

}  // namespace engine
