#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace engine {

// A rectangle of whole pixels: columns x0..x1-1, rows y0..y1-1.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool intersects(const PixelRect& o) const { return !intersect(o).empty(); }
  PixelRect intersect(const PixelRect& o) const {
    return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
  }
  // The smallest rectangle holding both (an empty one holds nothing).
  PixelRect unite(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {x0 < o.x0 ? x0 : o.x0, y0 < o.y0 ? y0 : o.y0, x1 > o.x1 ? x1 : o.x1, y1 > o.y1 ? y1 : o.y1};
  }
  bool operator==(const PixelRect&) const = default;
};

// An RGBA8 picture in memory (rows top to bottom, straight alpha).
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  PixelImage() = default;
  PixelImage(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

  std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  Color colorAt(int x, int y) const;
  void fill(const Color& color);
  // Fills columns x0..x1-1 of rows y0..y1-1 (inside the picture).
  void fill(const Color& color, int x0, int y0, int x1, int y1);

  // PNG through SDL2_image; false (with a log line) on failure.
  bool savePng(const std::filesystem::path& path) const;
  static std::optional<PixelImage> loadPng(const std::filesystem::path& path);
};

}  // namespace engine
