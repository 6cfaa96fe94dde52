#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/DrawList.h"
#include "engine/render/RichText.h"

namespace engine {

// A piece of one line, placed in pixels from the top-left corner of the text box.
struct PlacedPiece {
  std::string text;
  bool bold = false;
  bool italic = false;
  int pixelSize = 0;
  Color color;
  float x = 0.0f;
  float y = 0.0f;  // top of the piece's picture
};

struct TextBlock {
  std::vector<PlacedPiece> pieces;
  int lineCount = 0;
  float height = 0.0f;
  float pixelSize = 0.0f;  // the size used, smaller than asked when best fit shrank it
};

// What the layout needs to know about fonts; the software renderer answers through Fonts.
struct TextMeasure {
  std::function<int(const std::string& text, bool bold, bool italic, int pixelSize)> width;
  std::function<int(bool bold, bool italic, int pixelSize)> ascent;
  std::function<int(bool bold, bool italic, int pixelSize)> lineSkip;
};

// Breaks runs into lines that fit `boxWidth` pixels (at spaces; a word longer than a line is
// broken between characters), then aligns them in a box of boxWidth x boxHeight. With
// style.minFontSize set, the size shrinks (down to that size) until the text fits the box;
// what still does not fit ends with an ellipsis. style.balanceLines evens out wrapped lines.
TextBlock LayoutText(const std::vector<TextRun>& runs, const TextCommand& style, float pixelSize, float boxWidth,
                     float boxHeight, const TextMeasure& measure);

}  // namespace engine
