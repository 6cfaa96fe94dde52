#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRasterizer.h"

namespace engine {

// Headless rendering into memory. Presenting only notes the frame and its revision (no copy);
// the pixels are drawn when asked for (a screenshot), so long headless runs cost nothing for
// frames nobody looks at. The frame presented stays its owner's: lastFrame() is valid while it
// lives (the UI runtime's frame, written over in place by each build).
class SoftwareRenderer final : public Renderer {
 public:
  explicit SoftwareRenderer(ScreenSize size = {}) : size_(size) {}
  ScreenSize size() const override { return size_; }
  void setSize(ScreenSize size) { size_ = size; }
  void present(const DrawList& frame) override;
  std::optional<PixelImage> rasterize(const DrawList& frame) override;

  bool hasFrame() const { return last_ != nullptr; }
  const DrawList& lastFrame() const { return last_ ? *last_ : empty_; }
  // The revision of the frame last presented (0: not from a frame builder).
  std::uint64_t lastRevision() const { return revision_; }
  int framesPresented() const { return frames_; }

 private:
  ScreenSize size_;
  const DrawList* last_ = nullptr;
  std::uint64_t revision_ = 0;
  DrawList empty_;
  int frames_ = 0;
  SoftwareRasterizer rasterizer_;
};

}  // namespace engine
