/*
 * Lays out text in boxes of known size and checks that the font shrinks within its limits, that
 * text still too long ends with an ellipsis, and that balancing does not leave a lone last word.
 * Each test builds a TextCommand, passes it to layout() and regroups the returned pieces by their
 * y to see whole lines. Widths are measured again with the same Fonts object the layout used, so
 * both sides agree on glyph sizes.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/render/Fonts.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"

namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

// Best fit, the ellipsis and balanced lines, with real DejaVu metrics (fonts-dejavu-core).
class TextFitTest : public ::testing::Test {
 protected:
  // The style is taken by value, so the text and alignment set here do not reach the caller's
  // copy, and one style can serve several calls. The callbacks capture this and read the fixture's
  // fonts while LayoutText runs.
  engine::TextBlock layout(const std::string& text, engine::TextCommand style, float boxWidth, float boxHeight) {
    style.text = text;
    style.horizontal = engine::HorizontalAlign::Center;
    engine::TextMeasure measure{
        [this](const std::string& s, bool b, bool i, int size) { return fonts.measure(s, b, i, size); },
        [this](bool b, bool i, int size) { return fonts.metrics(b, i, size).ascent; },
        [this](bool b, bool i, int size) { return fonts.metrics(b, i, size).lineSkip; }};
    return engine::LayoutText(engine::PlainTextRuns(text, engine::FontStyle::Normal), style, style.fontSize, boxWidth,
                              boxHeight, measure);
  }
  // Starts at size 20, so minSize sets how far the text may shrink: 10 leaves half the size, 14
  // much less.
  static engine::TextCommand fitting(float minSize) {
    engine::TextCommand style;
    style.fontSize = 20;
    style.minFontSize = minSize;
    return style;
  }
  // The text of each line, top to bottom.
  static std::vector<std::string> lines(const engine::TextBlock& block) {
    std::map<float, std::string> byTop;
    // Pieces are joined by exact y, so this relies on all pieces of one line carrying the same
    // value. The map sorts by y, which grows downwards, and that gives the order of the lines.
    for (const auto& piece : block.pieces) byTop[piece.y] += piece.text;
    std::vector<std::string> out;
    for (auto& [top, text] : byTop) out.push_back(text);
    return out;
  }
  int widest(const engine::TextBlock& block) {
    std::map<float, int> byTop;
    for (const auto& piece : block.pieces)
      byTop[piece.y] += fonts.measure(piece.text, piece.bold, piece.italic, piece.pixelSize);
    // Stays 0 for a block without pieces, so a width check alone would pass on empty text.
    int most = 0;
    for (auto& [top, width] : byTop) most = std::max(most, width);
    return most;
  }
  engine::Fonts fonts;
};

const std::string kLong =
    "Which of these rivers flows through more capital cities than any other river in the whole of Europe?";

TEST_F(TextFitTest, TextThatFitsKeepsItsSize) {
  const auto block = layout("Jupiter", fitting(10), 200, 40);
  EXPECT_FLOAT_EQ(block.pixelSize, 20);
  EXPECT_EQ(lines(block), std::vector<std::string>{"Jupiter"});
}

TEST_F(TextFitTest, TooMuchTextShrinksUntilItFitsButNotBelowTheSmallestSize) {
  const auto block = layout(kLong, fitting(10), 300, 80);
  EXPECT_LT(block.pixelSize, 20);
  EXPECT_GE(block.pixelSize, 10);
  EXPECT_LE(block.height, 80.5f);
  EXPECT_LE(widest(block), 300);
  std::string joined;
  // A wrapped line loses the space at its break, so one space is put back between lines. A dropped
  // or split word would make the result differ from the input.
  for (const auto& line : lines(block)) joined += (joined.empty() ? "" : " ") + line;
  EXPECT_EQ(joined, kLong);  // every word shown
}

TEST_F(TextFitTest, WhatStillDoesNotFitEndsWithAnEllipsis) {
  struct Case {
    const char* name;
    bool wrap;
    float width, height;
  };
  for (const Case& c : {Case{"wrapped into two lines", true, 200, 44}, Case{"one line, not wrapped", false, 150, 30},
                        Case{"one word wider than the box", true, 60, 30}}) {
    // Each box is too small even at size 14, so the size must stop exactly there and the rest be
    // cut.
    engine::TextCommand style = fitting(14);
    style.wrap = c.wrap;
    // The name is a plain char pointer; the std::string makes this compare the characters and not
    // the addresses.
    const auto block = layout(c.name == std::string("one word wider than the box") ? "Supercalifragilistic" : kLong,
                              style, c.width, c.height);
    const auto shown = lines(block);
    // Must stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(shown.empty()) << c.name;
    EXPECT_FLOAT_EQ(block.pixelSize, 14) << c.name;
    EXPECT_TRUE(shown.back().ends_with(kEllipsis)) << c.name << ": " << shown.back();
    EXPECT_LE(block.height, c.height + 0.5f) << c.name;
    EXPECT_LE(widest(block), c.width + 0.5f) << c.name;
  }
}

TEST_F(TextFitTest, BalancedLinesLeaveNoWordAlone) {
  const std::string help = "Keys: 1-4 or A-D answer, T take the money, L ladder, Esc close";
  engine::TextCommand plain;
  plain.fontSize = 20;
  // A width at which plain wrapping leaves the last word on a line of its own.
  float width = 0;
  // The width depends on the font's metrics, so it is searched in steps of 5 and the first match
  // ends the loop.
  for (float w = 200; w < 700 && width == 0; w += 5)
    if (const auto shown = lines(layout(help, plain, w, 400)); shown.size() > 1 && shown.back() == "close") width = w;
  ASSERT_GT(width, 0);

  engine::TextCommand balanced = plain;
  balanced.balanceLines = true;
  const auto before = lines(layout(help, plain, width, 400));
  const auto after = lines(layout(help, balanced, width, 400));
  // Balancing may move words between lines but must not change how many lines there are.
  ASSERT_EQ(after.size(), before.size());
  // A space in the last line means it holds at least two words.
  EXPECT_NE(after.back().find(' '), std::string::npos) << after.back();
  EXPECT_LE(widest(layout(help, balanced, width, 400)), width);
}

}  // namespace
