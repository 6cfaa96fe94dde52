/*
 * Turns styled text runs into positioned pieces for drawing. LayoutText cuts the runs into words,
 * spaces and breaks, packs them into lines, optionally evens the lines out, and measures their
 * heights; when best fit is on it repeats this at smaller sizes until the text fits. What still
 * overflows may be cut with an ellipsis. The surviving lines are then aligned in the box, with
 * positions in pixels from its top-left corner and y downwards. Widths and heights come from the
 * caller's TextMeasure.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

struct Piece {
  std::string text;
  // Points into the caller's run vector, which must outlive the piece.
  const TextRun* run;
  int pixelSize;
  bool space;
  bool newline;
};

struct Line {
  std::vector<Piece> pieces;
  // Kept equal to the sum of the pieces' widths; whatever adds, drops or shortens a piece must
  // adjust it.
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
    // Works on bytes: UTF-8 never uses these ASCII values inside a longer character. Dropping '\r'
    // makes a CR LF pair one break, and a tab counts as one space.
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

using WidthOf = std::function<float(const Piece&)>;

struct Lines {
  std::vector<Line> lines;
  bool brokeWord = false;  // a word longer than a line was broken between characters
};

// Breaks pieces into lines no wider than boxWidth when wrapping.
Lines breakLines(const std::vector<Piece>& pieces, bool wrap, float boxWidth, const WidthOf& widthOf) {
  Lines out;
  auto& lines = out.lines;
  // There is always an open last line, so lines.back() is valid and empty text yields one line.
  lines.emplace_back();
  auto finishLine = [&] {
    auto& line = lines.back();
    while (!line.pieces.empty() && line.pieces.back().space) {
      line.width -= widthOf(line.pieces.back());
      line.pieces.pop_back();
    }
    lines.emplace_back();
  };
  for (const auto& piece : pieces) {
    if (piece.newline) {
      finishLine();
      continue;
    }
    // finishLine can move the vector's storage, so past that call the code uses lines.back()
    // instead of this reference.
    auto& line = lines.back();
    if (piece.space) {
      if (wrap && line.pieces.empty() && lines.size() > 1) continue;  // no leading space after a wrap
      line.pieces.push_back(piece);
      line.width += widthOf(piece);
      continue;
    }
    float w = widthOf(piece);
    // Half a pixel of slack absorbs rounding in the widths. The check for an empty line keeps a
    // wide first word from leaving a blank line above it.
    if (wrap && !line.pieces.empty() && line.width + w > boxWidth + 0.5f) {
      finishLine();
    }
    if (wrap && w > boxWidth + 0.5f) {
      // Too long for any line: break between characters.
      out.brokeWord = true;
      std::string part;
      std::size_t pos = 0;
      while (pos < piece.text.size()) {
        const std::size_t start = pos;
        DecodeUtf8(piece.text, pos);
        std::string candidate = part + piece.text.substr(start, pos - start);
        Piece probe = piece;
        probe.text = candidate;
        // A line takes at least one character, even in a box narrower than that, so the loop moves
        // on. The whole candidate is measured, not the sum of its characters.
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
  return out;
}

// The narrowest width that keeps the same number of lines, so that the lines come out about
// equally long and no word is left alone on the last one.
Lines balanceLines(const std::vector<Piece>& pieces, float boxWidth, Lines lines, const WidthOf& widthOf) {
  const std::size_t count = lines.lines.size();
  if (count < 2 || lines.brokeWord) return lines;
  // Three lines in a 300 wide box search between 100 and 300: 200 is tried first and becomes the
  // new upper end if the text still takes three lines without a broken word. lines holds the last
  // layout accepted, and the search ends within a pixel or after 12 steps.
  float low = boxWidth / static_cast<float>(count), high = boxWidth;
  for (int step = 0; step < 12 && high - low > 1.0f; ++step) {
    const float mid = (low + high) * 0.5f;
    Lines trial = breakLines(pieces, true, mid, widthOf);
    if (trial.lines.size() == count && !trial.brokeWord) {
      high = mid;
      lines = std::move(trial);
    } else {
      low = mid;
    }
  }
  return lines;
}

// Shortens the line until it and "…" fit in maxWidth, dropping whole pieces, then characters.
void endWithEllipsis(Line& line, const Piece& like, float maxWidth, const WidthOf& widthOf) {
  // The ellipsis takes the style of the line's last piece, or of like when the line is empty.
  Piece dots = line.pieces.empty() ? like : line.pieces.back();
  dots.text = "\xE2\x80\xA6";
  dots.space = false;
  const float dotsWidth = widthOf(dots);
  auto dropTrailingSpaces = [&] {
    while (!line.pieces.empty() && line.pieces.back().space) {
      line.width -= widthOf(line.pieces.back());
      line.pieces.pop_back();
    }
  };
  dropTrailingSpaces();
  while (!line.pieces.empty() && line.width + dotsWidth > maxWidth + 0.5f) {
    Piece& last = line.pieces.back();
    const float before = widthOf(last);
    // At least 1, since newline pieces never enter a line; so stepping back once cannot underflow.
    std::size_t cut = last.text.size();
    // Back one UTF-8 character.
    do --cut;
    while (cut > 0 && (static_cast<unsigned char>(last.text[cut]) & 0xC0) == 0x80);
    if (cut == 0 || last.space) {
      line.width -= before;
      line.pieces.pop_back();
      dropTrailingSpaces();
      continue;
    }
    last.text.resize(cut);
    line.width += widthOf(last) - before;
  }
  line.pieces.push_back(dots);
  line.width += dotsWidth;
}

struct LineMetrics {
  float ascent, height;
};

std::vector<LineMetrics> measureLines(const std::vector<Line>& lines, int baseSize, float lineSpacing,
                                      const TextMeasure& measure) {
  std::vector<LineMetrics> metrics;
  for (const auto& line : lines) {
    // Starting from the plain base font gives an empty line its height; larger pieces then raise
    // it.
    int ascent = measure.ascent(false, false, baseSize);
    int skip = measure.lineSkip(false, false, baseSize);
    for (const auto& p : line.pieces) {
      ascent = std::max(ascent, measure.ascent(p.run->bold, p.run->italic, p.pixelSize));
      skip = std::max(skip, measure.lineSkip(p.run->bold, p.run->italic, p.pixelSize));
    }
    metrics.push_back({static_cast<float>(ascent), static_cast<float>(skip) * lineSpacing});
  }
  return metrics;
}

float totalHeight(const std::vector<LineMetrics>& metrics) {
  float total = 0;
  for (const auto& m : metrics) total += m.height;
  return total;
}

bool fitsBox(const Lines& lines, const std::vector<LineMetrics>& metrics, float boxWidth, float boxHeight) {
  // A broken word counts as not fitting, so best fit tries a smaller size before it splits words.
  if (lines.brokeWord) return false;
  if (boxHeight > 0 && totalHeight(metrics) > boxHeight + 0.5f) return false;
  if (boxWidth > 0)
    for (const auto& line : lines.lines)
      if (line.width > boxWidth + 0.5f) return false;
  return true;
}

}  // namespace

TextBlock LayoutText(const std::vector<TextRun>& runs, const TextCommand& style, float pixelSize, float boxWidth,
                     float boxHeight, const TextMeasure& measure) {
  const bool wrap = style.wrap && boxWidth > 0;
  const WidthOf widthOf = [&](const Piece& p) {
    return static_cast<float>(measure.width(p.text, p.run->bold, p.run->italic, p.pixelSize));
  };
  auto linesAt = [&](const std::vector<Piece>& pieces) {
    Lines lines = breakLines(pieces, wrap, boxWidth, widthOf);
    return style.balanceLines && wrap ? balanceLines(pieces, boxWidth, std::move(lines), widthOf) : lines;
  };

  // Best fit: the largest whole pixel size down to the smallest allowed at which all of it fits.
  const bool fitting = style.minFontSize > 0 && style.fontSize > 0 && boxWidth > 0 && boxHeight > 0;
  // With pixelSize 40, fontSize 20 and minFontSize 10 the floor is 20; a minimum above the font
  // size is held to pixelSize.
  const float smallest = fitting ? std::min(pixelSize, pixelSize * style.minFontSize / style.fontSize) : pixelSize;
  float size = pixelSize;
  std::vector<Piece> pieces = tokenize(runs, size);
  Lines lines = linesAt(pieces);
  int baseSize = std::max(1, static_cast<int>(std::lround(size)));
  std::vector<LineMetrics> metrics = measureLines(lines.lines, baseSize, style.lineSpacing, measure);
  while (fitting && !fitsBox(lines, metrics, boxWidth, boxHeight) && size > smallest) {
    // Steps through whole sizes, 24.6 to 23 to 22, and stops exactly at smallest, which ends the
    // loop.
    size = std::max(smallest, std::floor(size) - 1.0f);
    // Sizes are stored in the pieces, so each step needs new ones.
    pieces = tokenize(runs, size);
    lines = linesAt(pieces);
    baseSize = std::max(1, static_cast<int>(std::lround(size)));
    metrics = measureLines(lines.lines, baseSize, style.lineSpacing, measure);
  }
  // Still too much at the smallest size: wrap it at word breaks and end the last line that
  // fits with an ellipsis, so that nothing is cut off unseen.
  const bool ellipsis = fitting && !fitsBox(lines, metrics, boxWidth, boxHeight);
  if (ellipsis && lines.brokeWord && wrap) {
    lines = breakLines(pieces, true, boxWidth, widthOf);
    metrics = measureLines(lines.lines, baseSize, style.lineSpacing, measure);
  }

  std::size_t shown = lines.lines.size();
  float total = totalHeight(metrics);
  if ((style.truncateVertically || ellipsis) && boxHeight > 0) {
    float used = 0;
    shown = 0;
    for (const auto& m : metrics) {
      // The first line is shown even when it is too tall. In a box 50 high, lines of 20 stop after
      // two, at 40.
      if (shown > 0 && used + m.height > boxHeight + 0.5f) break;
      used += m.height;
      ++shown;
    }
    // Alignment below then centres or bottoms only the lines that are shown.
    total = used;
  }
  if (ellipsis && shown > 0 && !pieces.empty()) {
    Line& last = lines.lines[shown - 1];
    // An ellipsis is added only where lines were dropped or this one is too wide.
    if (shown < lines.lines.size() || last.width > boxWidth + 0.5f)
      endWithEllipsis(last, pieces.back(), boxWidth, widthOf);
  }

  TextBlock block;
  block.lineCount = static_cast<int>(shown);
  block.height = total;
  block.pixelSize = size;
  float y = 0;
  if (style.vertical == VerticalAlign::Middle) y = (boxHeight - total) * 0.5f;
  if (style.vertical == VerticalAlign::Bottom) y = boxHeight - total;
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& line = lines.lines[i];
    float x = 0;
    if (style.horizontal == HorizontalAlign::Center) x = (boxWidth - line.width) * 0.5f;
    if (style.horizontal == HorizontalAlign::Right) x = boxWidth - line.width;
    // Keeps the merging below from reaching back into the previous line.
    const std::size_t lineStart = block.pieces.size();
    for (const auto& p : line.pieces) {
      const float w = widthOf(p);
      // Neighbouring pieces of one style are drawn together so that kerning between them holds.
      auto* last = block.pieces.size() > lineStart ? &block.pieces.back() : nullptr;
      const Color color = p.run->color.value_or(style.color);
      // Shares one baseline across the line: with a line ascent of 20, a piece of ascent 12 starts
      // 8 lower.
      const float top =
          y + metrics[i].ascent - static_cast<float>(measure.ascent(p.run->bold, p.run->italic, p.pixelSize));
      if (last && last->bold == p.run->bold && last->italic == p.run->italic && last->pixelSize == p.pixelSize &&
          last->color == color && last->y == top) {
        // The merged piece keeps its first x; x still advances by each part's own width.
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
