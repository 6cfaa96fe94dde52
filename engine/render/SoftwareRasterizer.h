#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Fonts.h"
#include "engine/render/PixelImage.h"
#include "engine/render/TextLayout.h"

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
  // Draws only the pixels inside `clip` (of a target already of the frame's size), exactly as
  // a whole drawing would; `bounds` (one per command, or none) lets commands outside be skipped.
  void draw(const DrawList& frame, PixelImage& target, PixelRect clip, const std::vector<PixelRect>& bounds);
  // The pixels a command can change (possibly more, never fewer), in screen pixels.
  PixelRect bounds(const DrawCommand& command);
  // The pixels a command sets to its own colour whatever was below (possibly fewer, never
  // more): the inside of an opaque plain rectangle; empty for anything else.
  static PixelRect covers(const DrawCommand& command);

  Fonts& fonts() { return *fonts_; }

 private:
  struct LaidText {
    TextBlock block;
    Affine2 toScreen;  // from text pixels (y down from the box's top-left) to the screen
  };
  std::optional<LaidText> layText(const TextCommand& text);
  void drawCommand(const DrawCommand& command, PixelImage& target);
  void drawShape(const ShapeCommand& shape, PixelImage& target);
  void drawAxisAlignedRect(const ShapeCommand& shape, const Rect& box, PixelImage& target);
  void drawText(const TextCommand& text, PixelImage& target);
  std::unique_ptr<Fonts> fonts_;
  PixelRect clip_;  // what the draw in progress may change
};

}  // namespace engine
