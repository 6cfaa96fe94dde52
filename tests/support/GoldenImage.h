#pragma once

#include <filesystem>
#include <string>

#include "engine/render/PixelImage.h"

namespace testing_support {

// Compares a frame with a golden PNG. Small rasterisation differences (anti-aliasing, font
// versions) pass; a moved, resized, recoloured or retranslated widget does not. With the
// environment variable VELQUIZ_UPDATE_GOLDEN set, writes the frame as the new golden instead.
// On a mismatch the frame is written next to the temporary folder for a look.
void ExpectMatchesGolden(const engine::PixelImage& actual, const std::filesystem::path& golden,
                         const std::string& name);

// Pixels whose channels differ by more than `channelTolerance`, as a fraction of all.
double DifferingFraction(const engine::PixelImage& a, const engine::PixelImage& b, int channelTolerance);

}  // namespace testing_support
