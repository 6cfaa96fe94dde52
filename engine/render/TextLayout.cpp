#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

struct Piece {
  std::string text;
  const TextRun* run;
  int pixelSize;
  bool space;
  bool newline;
};

struct Line {
  std::vector<Piece> pieces;
  float width = 0;
};

// Splits runs into words, single spaces and line breaks, keeping each piece's run.
std::vector<Piece> tokenize(const std::vector<TextRun>& runs, float pixelSize) {
  std::vector<Piece> out;
  for (const auto& run : runs) {
    const int size = std::max(1, static_cast<int>(std::lround(pixelSize * run.sizeScale)));
    std::string word;
    auto flushWord = [&] {
      if (!word.empty()) out.push_back({std::move(word), &run, size, false, false});
      word.clear();
    };
    for (char ch : run.text) {
      if (ch == '\n') {
        flushWord();
        out.push_back({"", &run, size, false, true});
      } else if (ch == ' ' || ch == '\t') {
        flushWord();
        out.push_back({" ", &run, size, true, false});
      } else if (ch != '\r') {
        word += ch;
      }
    }
    flushWord();
  }
  return out;
}

}  // namespace

TextBlock LayoutText(const std::vector<TextRun>& runs, const TextCommand& style, float pixelSize, float boxWidth,
                     float boxHeight, const TextMeasure& measure) {
  const auto pieces = tokenize(runs, pixelSize);
  auto widthOf = [&](const Piece& p) {
    return static_cast<float>(measure.width(p.text, p.run->bold, p.run->italic, p.pixelSize));
  };

  std::vector<Line> lines(1);
  auto finishLine = [&] {
    auto& line = lines.back();
    while (!line.pieces.empty() && line.pieces.back().space) {
      line.width -= widthOf(line.pieces.back());
      line.pieces.pop_back();
    }
    lines.emplace_back();
  };
  const bool wrap = style.wrap && boxWidth > 0;
  for (const auto& piece : pieces) {
    if (piece.newline) {
      finishLine();
      continue;
    }
    auto& line = lines.back();
    if (piece.space) {
      if (wrap && line.pieces.empty() && lines.size() > 1) continue;  // no leading space after a wrap
      line.pieces.push_back(piece);
      line.width += widthOf(piece);
      continue;
    }
    float w = widthOf(piece);
    if (wrap && !line.pieces.empty() && line.width + w > boxWidth + 0.5f) {
      finishLine();
    }
    if (wrap && w > boxWidth + 0.5f) {
      // Too long for any line: break between characters.
      std::string part;
      std::size_t pos = 0;
      while (pos < piece.text.size()) {
        const std::size_t start = pos;
        DecodeUtf8(piece.text, pos);
        std::string candidate = part + piece.text.substr(start, pos - start);
        Piece probe = piece;
        probe.text = candidate;
        if (!part.empty() && lines.back().width + widthOf(probe) > boxWidth + 0.5f) {
          Piece done = piece;
          done.text = part;
          lines.back().width += widthOf(done);
          lines.back().pieces.push_back(done);
          finishLine();
          part = piece.text.substr(start, pos - start);
        } else {
          part = std::move(candidate);
        }
      }
      if (!part.empty()) {
        Piece rest = piece;
        rest.text = part;
        lines.back().width += widthOf(rest);
        lines.back().pieces.push_back(rest);
      }
      continue;
    }
    lines.back().pieces.push_back(piece);
    lines.back().width += w;
  }
  // Trailing spaces of the last line do not count for alignment either.
  while (!lines.back().pieces.empty() && lines.back().pieces.back().space) {
    lines.back().width -= widthOf(lines.back().pieces.back());
    lines.back().pieces.pop_back();
  }

  const int baseSize = std::max(1, static_cast<int>(std::lround(pixelSize)));
  struct LineMetrics {
    float ascent, height;
  };
  std::vector<LineMetrics> metrics;
  float total = 0;
  for (const auto& line : lines) {
    int ascent = measure.ascent(false, false, baseSize);
    int skip = measure.lineSkip(false, false, baseSize);
    for (const auto& p : line.pieces) {
      ascent = std::max(ascent, measure.ascent(p.run->bold, p.run->italic, p.pixelSize));
      skip = std::max(skip, measure.lineSkip(p.run->bold, p.run->italic, p.pixelSize));
    }
    const float h = static_cast<float>(skip) * style.lineSpacing;
    metrics.push_back({static_cast<float>(ascent), h});
    total += h;
  }
  std::size_t shown = lines.size();
  if (style.truncateVertically && boxHeight > 0) {
    float used = 0;
    shown = 0;
    for (const auto& m : metrics) {
      if (shown > 0 && used + m.height > boxHeight + 0.5f) break;
      used += m.height;
      ++shown;
    }
    total = used;
  }

  TextBlock block;
  block.lineCount = static_cast<int>(shown);
  block.height = total;
  float y = 0;
  if (style.vertical == VerticalAlign::Middle) y = (boxHeight - total) * 0.5f;
  if (style.vertical == VerticalAlign::Bottom) y = boxHeight - total;
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& line = lines[i];
    float x = 0;
    if (style.horizontal == HorizontalAlign::Center) x = (boxWidth - line.width) * 0.5f;
    if (style.horizontal == HorizontalAlign::Right) x = boxWidth - line.width;
    const std::size_t lineStart = block.pieces.size();
    for (const auto& p : line.pieces) {
      const float w = widthOf(p);
      // Neighbouring pieces of one style are drawn together so that kerning between them holds.
      auto* last = block.pieces.size() > lineStart ? &block.pieces.back() : nullptr;
      const Color color = p.run->color.value_or(style.color);
      const float top =
          y + metrics[i].ascent - static_cast<float>(measure.ascent(p.run->bold, p.run->italic, p.pixelSize));
      if (last && last->bold == p.run->bold && last->italic == p.run->italic && last->pixelSize == p.pixelSize &&
          last->color == color && last->y == top) {
        last->text += p.text;
      } else {
        block.pieces.push_back({p.text, p.run->bold, p.run->italic, p.pixelSize, color, x, top});
      }
      x += w;
    }
    y += metrics[i].height;
  }
  return block;
}

}  // namespace engine
