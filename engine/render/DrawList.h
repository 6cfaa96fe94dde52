#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Affine2.h"
#include "engine/math/Rect.h"
#include "engine/render/Color.h"
#include "engine/render/Shape.h"

namespace engine {

// How much of a filled image shows.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
const char* ToString(FillMethod method);
NLOHMANN_JSON_SERIALIZE_ENUM(FillMethod, {{FillMethod::Horizontal, "Horizontal"},
                                          {FillMethod::Vertical, "Vertical"},
                                          {FillMethod::Radial90, "Radial90"},
                                          {FillMethod::Radial180, "Radial180"},
                                          {FillMethod::Radial360, "Radial360"}})

struct FillMask {
  bool enabled = false;
  FillMethod method = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right,
  // 2 top, 3 left. Radial90: the corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
  // Radial180: the edge 0 bottom, 1 left, 2 top, 3 right.
  int origin = 0;
  float amount = 1.0f;
  bool clockwise = true;
  bool operator==(const FillMask&) const = default;
};

// A shape filling `rect` (local units, y up) mapped to the screen by `toScreen`.
struct ShapeCommand {
  Affine2 toScreen;
  Rect rect;
  Color color;
  ShapeStyle style;
  FillMask fill;
  bool operator==(const ShapeCommand&) const = default;
};

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
const char* ToString(FontStyle style);
NLOHMANN_JSON_SERIALIZE_ENUM(FontStyle, {{FontStyle::Normal, "Normal"},
                                         {FontStyle::Bold, "Bold"},
                                         {FontStyle::Italic, "Italic"},
                                         {FontStyle::BoldAndItalic, "BoldAndItalic"}})

// A text laid out inside `rect` (local units). `rich` turns markup tags into styles.
struct TextCommand {
  Affine2 toScreen;
  Rect rect;
  std::string text;
  float fontSize = 14.0f;
  Color color;
  FontStyle fontStyle = FontStyle::Normal;
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  bool wrap = true;
  bool truncateVertically = false;
  bool rich = false;
  float lineSpacing = 1.0f;
  float minFontSize = 0.0f;  // best fit down to this size when above 0
  bool balanceLines = false;
  bool operator==(const TextCommand&) const = default;
};

using DrawCommand = std::variant<ShapeCommand, TextCommand>;

// One frame, in drawing order (later commands on top), for a screen of width x height pixels.
struct DrawList {
  int width = 0;
  int height = 0;
  Color background = Color::black();
  std::vector<DrawCommand> commands;
  // Set by the frame builder, new whenever the content changed (0: not built by one), so that
  // a renderer can tell a repeated frame without comparing it. Not part of the content.
  std::uint64_t revision = 0;
  bool operator==(const DrawList& other) const {
    return width == other.width && height == other.height && background == other.background &&
           commands == other.commands;
  }
  // The same frame as `other`, told by the revisions where both have one (frames of two
  // builders may then count as different although equal: drawn again, never wrongly kept).
  bool sameAs(const DrawList& other) const {
    if (revision != 0 && other.revision != 0) return revision == other.revision;
    return *this == other;
  }
};

// VELQUIZ_CHECK_FRAMES=1 in the environment: every kept or partly redrawn frame is compared
// with one made whole, and a difference aborts (the test suite runs so).
bool FrameChecksRequested();

}  // namespace engine
