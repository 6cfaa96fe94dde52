#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/DrawList.h"

namespace engine {

// A stretch of text with one style. Sizes are relative to the widget's font size.
struct TextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  std::optional<Color> color;  // empty: the widget's colour
  float sizeScale = 1.0f;
  bool operator==(const TextRun&) const = default;
};

// Splits markup into styled runs. Understood: <b>, <i>, <color=#RRGGBB[AA]> or a colour
// name (quoted or not), <size=N>, <size=N%>, <alpha=#AA>, <br>, and their closing tags.
// Other tags of the rich text renderer (<u>, <s>, <mark>, <font>, <align>, <sprite>, ...)
// are dropped without effect; anything else in angle brackets stays as text.
// A "\n" in the text breaks the line. `baseSize` turns absolute <size=N> into a scale.
std::vector<TextRun> ParseRichText(std::string_view markup, float baseSize, FontStyle baseStyle);
// The same text as runs without markup: one run, or none for an empty text.
std::vector<TextRun> PlainTextRuns(std::string_view text, FontStyle baseStyle);
// The visible characters of a markup text (tags removed).
std::string StripRichText(std::string_view markup);

}  // namespace engine
