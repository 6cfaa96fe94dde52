/*
 * Opens an SDL window and shows draw lists in it. present() has the rasterizer fill a pixel
 * buffer, copies that into a streaming texture and lets the SDL renderer stretch it over the
 * window; an unchanged frame skips to the last step and reuses the texture. The SDL video
 * subsystem started in open() belongs to the window object, whose destructor gives it back.
 */
#include "engine/window/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace engine {

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, ScreenSize size, std::string& error) {
  // SDL would fall back to drawing off screen; a window nobody can see is no window. An
  // explicit SDL_VIDEODRIVER is taken as meant.
  const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!driverChosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    error = "no display: DISPLAY and WAYLAND_DISPLAY are not set";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // The driver name can be null, and a string_view must not be built from a null pointer.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
    // No SdlWindow exists yet whose destructor could undo the initialisation, so it is undone
    // here.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
    error = "no display the window could open on";
    return nullptr;
  }
  // From here on, a failed return destroys w, which frees whatever was made so far and shuts the
  // video subsystem down. The error text is copied before that happens.
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                SDL_WINDOW_RESIZABLE);
  if (!w->window_) {
    error = SDL_GetError();
    return nullptr;
  }
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) {
    error = SDL_GetError();
    return nullptr;
  }
  return w;
}

SdlWindow::~SdlWindow() {
  // Children go before their owners: the texture belongs to the renderer, and the renderer to the
  // window.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // SDL keeps global state (hints, the event queue) until SDL_Quit; release it when nothing
  // else (the audio) still uses SDL.
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

ScreenSize SdlWindow::size() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  // At least 1 by 1, even when SDL reports a zero size.
  return {std::max(1, w), std::max(1, h)};
}

std::optional<float> SdlWindow::displayDpi() const {
  float ddpi = 0;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
  return std::nullopt;
}

void SdlWindow::present(const DrawList& frame) {
  // drawn_ forces the first frame through, since an empty one could equal the default last_.
  if (!drawn_ || !frame.sameAs(last_)) {
    rasterizer_.draw(frame, pixels_);
    last_ = frame;
    drawn_ = true;
    if (!texture_ || textureWidth_ != pixels_.width || textureHeight_ != pixels_.height) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, pixels_.width,
                                   pixels_.height);
      textureWidth_ = pixels_.width;
      textureHeight_ = pixels_.height;
    }
    // The last argument is the length of a row in bytes, at four per pixel: 3200 for a width of
    // 800.
    if (texture_) SDL_UpdateTexture(texture_, nullptr, pixels_.rgba.data(), pixels_.width * 4);
  }
  SDL_RenderClear(renderer_);
  if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  constexpr Uint64 kFrameMs = 16;
  const Uint64 now = SDL_GetTicks64();
  // If 5 ms have passed since the last present, this waits 11 more. Zero means nothing was
  // presented yet, so the first frame never waits.
  if (lastPresent_ != 0 && now - lastPresent_ < kFrameMs)
    SDL_Delay(static_cast<Uint32>(kFrameMs - (now - lastPresent_)));
  lastPresent_ = SDL_GetTicks64();
}

std::optional<PixelImage> SdlWindow::rasterize(const DrawList& frame) { return rasterizer_.draw(frame); }

}  // namespace engine
