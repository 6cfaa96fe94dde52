#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace engine {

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

  // PNG through SDL2_image; false (with a log line) on failure.
  bool savePng(const std::filesystem::path& path) const;
  static std::optional<PixelImage> loadPng(const std::filesystem::path& path);
};

}  // namespace engine
