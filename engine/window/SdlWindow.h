#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/render/PixelImage.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRasterizer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// The desktop window: resizable, portrait by default. Frames are drawn by the software
// rasterizer (the same pixels as a headless screenshot) into a texture shown with vsync; a
// frame equal to the previous one is not drawn again. Without vsync, presenting waits out
// the rest of a 60th of a second so the loop does not spin.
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

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  SoftwareRasterizer rasterizer_;
  PixelImage pixels_;
  DrawList last_;
  bool drawn_ = false;
  unsigned long long lastPresent_ = 0;
};

}  // namespace engine
