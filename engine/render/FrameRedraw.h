#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/PixelImage.h"
#include "engine/render/SoftwareRasterizer.h"

namespace engine {

// The pixels of the last frame drawn, brought up to each new frame by drawing only what it
// changed. The two frames' commands are matched in order; a command without a match (new,
// gone, changed or moved in the order) damages its box in the frame it is in, unless a plain
// opaque rectangle matched later in that frame covers the box, and only those rectangles are
// drawn again from the new frame. Outside them every pixel is covered by the
// same commands in the same order as before, so the result is that of a whole drawing. With
// VELQUIZ_CHECK_FRAMES=1 every partial redraw is compared with a whole one, and a difference
// aborts naming the first pixel.
class FrameRedraw {
 public:
  explicit FrameRedraw(SoftwareRasterizer& rasterizer) : rasterizer_(rasterizer), checked_(FrameChecksRequested()) {}

  // Brings the pixels up to `frame` and answers the rectangles drawn again: none for a repeated
  // frame, the whole picture for the first one or after a change of size or background.
  const std::vector<PixelRect>& update(const DrawList& frame);
  const PixelImage& pixels() const { return pixels_; }
  // The next update draws everything.
  void invalidate() { drawn_ = false; }
  // Set aside: every update draws everything (the frame check compares the two).
  void setWhole(bool value) { whole_ = value; }
  void setChecked(bool value) { checked_ = value; }

 private:
  void drawWhole(const DrawList& frame);
  void addDamage(PixelRect rect);
  void checkAgainstWhole(const DrawList& frame);

  SoftwareRasterizer& rasterizer_;
  PixelImage pixels_;
  DrawList last_;
  std::vector<PixelRect> lastBounds_;  // per command of `last_`
  std::vector<PixelRect> bounds_;
  std::vector<PixelRect> damage_;
  // A command of one frame without a match: its box, where it stands, in which frame.
  struct Change {
    PixelRect bounds;
    std::size_t at;
    bool before;
  };
  // A matched command that hides what was drawn before it, and where it stands in each frame.
  struct Cover {
    PixelRect rect;
    std::size_t before, after;
  };
  std::vector<Change> changes_;
  std::vector<Cover> covers_;
  bool drawn_ = false;
  bool whole_ = false;
  bool checked_;
  PixelImage check_;
};

// Where two pictures first differ ("x,y: r,g,b,a against r,g,b,a", or their sizes); nullopt
// when they are the same.
std::optional<std::string> FirstPixelDifference(const PixelImage& a, const PixelImage& b);

}  // namespace engine
