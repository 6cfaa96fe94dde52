#pragma once

#include <filesystem>
#include <optional>

#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRasterizer.h"

namespace engine {

// Headless rendering into memory. Presenting only keeps the frame; the pixels are drawn when
// asked for (a screenshot), so long headless runs cost nothing for frames nobody looks at.
class SoftwareRenderer final : public Renderer {
 public:
  explicit SoftwareRenderer(ScreenSize size = {}) : size_(size) {}
  ScreenSize size() const override { return size_; }
  void setSize(ScreenSize size) { size_ = size; }
  void present(const DrawList& frame) override;
  std::optional<PixelImage> rasterize(const DrawList& frame) override;

  bool hasFrame() const { return hasFrame_; }
  const DrawList& lastFrame() const { return last_; }
  int framesPresented() const { return frames_; }

 private:
  ScreenSize size_;
  DrawList last_;
  bool hasFrame_ = false;
  int frames_ = 0;
  SoftwareRasterizer rasterizer_;
};

}  // namespace engine
