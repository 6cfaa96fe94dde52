#include "engine/window/SdlWindow.h"

#include <SDL.h>

#include <cstdint>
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
  // The window's surface as the display system's own shared image: without the hint SDL backs
  // it with a GPU renderer (llvmpipe's threads on machines without one) that draws it whole.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
    error = "no display the window could open on";
    return nullptr;
  }
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                SDL_WINDOW_RESIZABLE);
  if (!w->window_) {
    error = SDL_GetError();
    return nullptr;
  }
  return w;
}

SdlWindow::SdlWindow() : redraw_(rasterizer_) {}

void SdlWindow::setIcon(const PixelImage& icon) {
  if (!window_ || icon.width <= 0 || icon.height <= 0) return;
  // SDL copies the pixels; the surface only borrows them for the call.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.rgba.data()), icon.width,
                                                            icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

SdlWindow::~SdlWindow() {
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // SDL keeps global state (hints, the event queue) until SDL_Quit; release it when nothing
  // else (the audio) still uses SDL.
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

ScreenSize SdlWindow::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  return {std::max(1, w), std::max(1, h)};
}

std::optional<float> SdlWindow::displayDpi() const {
  float ddpi = 0;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
  return std::nullopt;
}

void SdlWindow::present(const DrawList& frame) {
  const auto& damage = redraw_.update(frame);
  if (damage.empty() && !exposed_) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  const PixelImage& pixels = redraw_.pixels();
  const PixelRect all = PixelRect{0, 0, pixels.width, pixels.height}.intersect({0, 0, surface->w, surface->h});
  // Only the changed rectangles are converted to the window's format and sent to the display.
  rects_.clear();
  auto send = [&](PixelRect r) {
    r = r.intersect(all);
    if (r.empty()) return;
    auto* to = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(r.y0) * surface->pitch +
               static_cast<std::ptrdiff_t>(r.x0) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(r.x1 - r.x0, r.y1 - r.y0, SDL_PIXELFORMAT_RGBA32, pixels.pixel(r.x0, r.y0), pixels.width * 4,
                      surface->format->format, to, surface->pitch);
    rects_.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    pixelsDrawn_ += r.area();
  };
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (exposed_) {
    send(all);
  } else {
    for (const auto& r : damage) send(r);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  exposed_ = false;
  ++shown_;
  if (!paced_) return;
  constexpr Uint64 kFrameMs = 16;
  const Uint64 now = SDL_GetTicks64();
  if (lastPresent_ != 0 && now - lastPresent_ < kFrameMs)
    SDL_Delay(static_cast<Uint32>(kFrameMs - (now - lastPresent_)));
  lastPresent_ = SDL_GetTicks64();
}

std::optional<PixelImage> SdlWindow::rasterize(const DrawList& frame) { return rasterizer_.draw(frame); }

}  // namespace engine
