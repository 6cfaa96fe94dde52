/*
 * Compares a rendered frame with a stored PNG pixel by pixel, or replaces the stored one when the
 * environment asks for it. Sizes are checked first, then the share of clearly different pixels
 * decides.
 */
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace testing_support {
namespace {

constexpr int kChannelTolerance = 24;
// A fraction of all pixels: in a frame of 1000 by 1000, up to 200 may differ.
constexpr double kDifferingLimit = 0.0002;

}  // namespace

double DifferingFraction(const engine::PixelImage& a, const engine::PixelImage& b, int channelTolerance) {
  std::size_t differing = 0;
  for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
    for (std::size_t k = 0; k < 4; ++k)
      if (std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])) > channelTolerance) {
        ++differing;
        // One channel over the tolerance is enough, and leaving the loop keeps a pixel from being
        // counted up to four times.
        break;
      }
  return static_cast<double>(differing) / static_cast<double>(a.rgba.size() / 4);
}

void ExpectMatchesGolden(const engine::PixelImage& actual, const std::filesystem::path& golden,
                         const std::string& name) {
  // Only the variable's presence matters, so even the value 0 rewrites the image.
  if (std::getenv("VELQUIZ_UPDATE_GOLDEN")) {
    ASSERT_TRUE(actual.savePng(golden)) << golden;
    std::cout << "golden image written: " << golden.string() << "\n";
    return;
  }
  auto expected = engine::PixelImage::loadPng(golden);
  ASSERT_TRUE(expected) << "no golden image " << golden << " (run with VELQUIZ_UPDATE_GOLDEN=1 to make it)";
  ASSERT_EQ(actual.width, expected->width) << name;
  ASSERT_EQ(actual.height, expected->height) << name;
  const double fraction = DifferingFraction(actual, *expected, kChannelTolerance);
  if (fraction > kDifferingLimit) {
    const auto written = std::filesystem::temp_directory_path() / ("velquiz-" + name + "-actual.png");
    actual.savePng(written);
    ADD_FAILURE() << name << ": " << fraction * 100 << "% of the pixels differ from " << golden
                  << "; this frame: " << written;
  }
}

}  // namespace testing_support
