/*
 * Fills RGBA pixel pictures with colours and moves them to and from PNG files through SDL
 * surfaces. Both PNG directions first ask the one shared ImageLibrary for its function pointers,
 * which opens SDL_image when needed, and give up if that fails. Saving wraps the picture's own
 * bytes in a surface, while loading converts whatever the file held to RGBA and copies it into a
 * new picture.
 */
#include "engine/render/PixelImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

namespace engine {
namespace {

// SDL_image (and the image codecs it depends on) is opened at the first PNG read or write, so
// runs that never take a screenshot never load it. Function pointers only: trivially
// destructible, and the library is never unloaded.
struct ImageLibrary {
  bool loaded = false;
  decltype(&::IMG_Load) Load = nullptr;
  decltype(&::IMG_SavePNG) SavePNG = nullptr;

  // Sets `loaded` only once both functions are found, so a failed attempt is tried again at the
  // next call; the static handle spares a library already open from being opened twice. `error`
  // may be null for the function check.
  bool load(std::string* error) {
    if (loaded) return true;
    static SharedLibrary opened;
    if (!opened.isOpen() && !opened.open({"libSDL2_image-2.0.so.0", "libSDL2_image.so"}, error)) return false;
    Load = opened.function<decltype(Load)>("IMG_Load");
    SavePNG = opened.function<decltype(SavePNG)>("IMG_SavePNG");
    if (!Load || !SavePNG) {
      if (error) *error = "SDL_image lacks a function this program uses";
      return false;
    }
    loaded = true;
    return true;
  }
};

ImageLibrary& images() {
  static ImageLibrary instance;
  return instance;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

Color PixelImage::colorAt(int x, int y) const {
  const std::uint8_t* p = pixel(x, y);
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void PixelImage::fill(const Color& color) { fill(color, 0, 0, width, height); }

// Fills x0..x1 and y0..y1 without the end column and row. Nothing is clipped here, so the caller
// keeps the box inside the picture. Channels are clamped, then rounded: 0.5 gives 127.5 and so
// byte 128.
void PixelImage::fill(const Color& color, int x0, int y0, int x1, int y1) {
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  const std::uint8_t px[4] = {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* row = pixel(x0, y);
    for (int x = x0; x < x1; ++x, row += 4) std::copy(px, px + 4, row);
  }
}

bool PixelImage::savePng(const std::filesystem::path& path) const {
  if (width <= 0 || height <= 0) {
    Log::error("Screenshot '" + path.string() + "' not written: the frame is empty");
    return false;
  }
  // The surface borrows our pixels; RGBA byte order is ABGR8888 on a little-endian machine.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    Log::error("Screenshot '" + path.string() + "' not written: " + SDL_GetError());
    return false;
  }
  if (path.has_parent_path()) {
    std::error_code ignored;
    // A folder that cannot be made is not reported here: the save below then fails and logs it.
    std::filesystem::create_directories(path.parent_path(), ignored);
  }
  std::string error;
  if (!images().load(&error)) {
    Log::error("Screenshot '" + path.string() + "' not written: SDL_image could not be loaded: " + error);
    return false;
  }
  if (images().SavePNG(surface.get(), path.string().c_str()) != 0) {
    Log::error("Screenshot '" + path.string() + "' not written: " + SDL_GetError());
    return false;
  }
  return true;
}

// Answers nullopt on failure, but logs only when SDL_image itself is unavailable; an unreadable
// file is left for the caller to report.
std::optional<PixelImage> PixelImage::loadPng(const std::filesystem::path& path) {
  std::string error;
  if (!images().load(&error)) {
    Log::error("Image '" + path.string() + "' not read: SDL_image could not be loaded: " + error);
    return std::nullopt;
  }
  SurfacePtr loaded(images().Load(path.string().c_str()));
  if (!loaded) return std::nullopt;
  // Gives four bytes per pixel in R, G, B, A order whatever the file's own format, as the row copy
  // below relies on.
  SurfacePtr converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!converted) return std::nullopt;
  PixelImage image(converted->w, converted->h);
  SDL_LockSurface(converted.get());
  for (int y = 0; y < image.height; ++y) {
    const auto* row =
        static_cast<const std::uint8_t*>(converted->pixels) + static_cast<std::ptrdiff_t>(y) * converted->pitch;
    // Copied row by row because the surface's pitch may exceed width * 4, while the picture's rows
    // follow each other without gaps.
    std::copy(row, row + image.width * 4, image.pixel(0, y));
  }
  SDL_UnlockSurface(converted.get());
  return image;
}

}  // namespace engine
