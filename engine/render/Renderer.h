#pragma once

#include <optional>

#include "engine/render/DrawList.h"
#include "engine/render/PixelImage.h"

namespace engine {

struct ScreenSize {
  int width = 540;
  int height = 960;
  bool operator==(const ScreenSize&) const = default;
};

// Where frames go: a window, memory (screenshots), or nowhere (unit tests).
class Renderer {
 public:
  virtual ~Renderer() = default;
  // The size of the surface frames are drawn for, in pixels.
  virtual ScreenSize size() const = 0;
  // Takes one finished frame.
  virtual void present(const DrawList& frame) = 0;
  // The pixels of a frame, when this renderer can draw in software (window and headless);
  // nullopt for the null renderer.
  virtual std::optional<PixelImage> rasterize(const DrawList& frame);
};

// Keeps the last frame and counts frames; draws nothing. For unit tests.
class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(ScreenSize size = {}) : size_(size) {}
  ScreenSize size() const override { return size_; }
  void setSize(ScreenSize size) { size_ = size; }
  void present(const DrawList& frame) override;
  int framesPresented() const { return frames_; }
  const DrawList& lastFrame() const { return last_; }

 private:
  ScreenSize size_;
  int frames_ = 0;
  DrawList last_;
};

}  // namespace engine
