#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/FrameRedraw.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRasterizer.h"

struct SDL_Window;
struct SDL_Rect;

namespace engine {

// The desktop window: resizable, portrait by default. Frames are drawn by the software
// rasterizer (the same pixels as a headless screenshot) and copied to the window's surface;
// only what a frame changed is drawn again and sent to the display (no GPU renderer scaling a
// whole-screen texture every frame), and a frame with no change is not shown again unless the
// window was exposed. Unless the loop paces itself (setPaced), a
// shown frame waits out the rest of a 60th of a second so that the loop does not spin.
class SdlWindow final : public Renderer {
 public:
  // Opens the window; null with the reason in `error` when there is no display.
  static std::unique_ptr<SdlWindow> open(const std::string& title, ScreenSize size, std::string& error);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  ScreenSize size() const override;
  void present(const DrawList& frame) override;
  std::optional<PixelImage> rasterize(const DrawList& frame) override;
  // The display's density, if SDL knows it.
  std::optional<float> displayDpi() const;
  // The picture the window manager shows for the window (title bar, task switcher).
  void setIcon(const PixelImage& icon);

  // The window's contents were lost or resized: the next frame is shown even if unchanged.
  void expose() { exposed_ = true; }
  void setPaced(bool value) { paced_ = value; }
  // Frames shown, and pixels drawn for them (statistics of the window loop).
  long long framesShown() const { return shown_; }
  long long pixelsDrawn() const { return pixelsDrawn_; }

 private:
  SdlWindow();
  SDL_Window* window_ = nullptr;
  SoftwareRasterizer rasterizer_;
  FrameRedraw redraw_;
  std::vector<SDL_Rect> rects_;
  bool exposed_ = true;
  bool paced_ = true;
  long long shown_ = 0;
  long long pixelsDrawn_ = 0;
  unsigned long long lastPresent_ = 0;
};

}  // namespace engine
