/*
 * Checks the two stages text passes through before drawing: markup is parsed into styled runs, and
 * runs are laid out into positioned pieces. The parser tests compare runs or stripped text
 * directly and need no font. The layout tests go through a fixture that measures with real fonts,
 * so they check line counts, limits and joined text in place of exact positions.
 */
#include <gtest/gtest.h>
#include <cmath>

#include <string>
#include <vector>

#include "engine/render/Fonts.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"

namespace {

using engine::TextRun;

TEST(RichTextTest, TagsBecomeStylesAndUnknownMarkupStaysText) {
  // The 20 is the base size that absolute sizes are divided by; a percentage becomes a scale
  // directly, so 200% gives 2.0.
  const auto runs = engine::ParseRichText("<b>Bold</b> <color=#ff0000>red <i>it</i></color><size=200%>big</size> a<b",
                                          20, engine::FontStyle::Normal);
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_EQ(runs[0].text, "Bold");
  EXPECT_TRUE(runs[0].bold);
  EXPECT_EQ(runs[1].text, " ");
  EXPECT_FALSE(runs[1].bold);
  EXPECT_EQ(runs[2].text, "red ");
  EXPECT_EQ(runs[2].color, engine::Color::red());
  EXPECT_TRUE(runs[3].italic);
  EXPECT_EQ(runs[3].color, engine::Color::red());
  EXPECT_EQ(runs[4].text, "big");
  EXPECT_FLOAT_EQ(runs[4].sizeScale, 2.0f);
  // The colour ended with its closing tag, so a later run has no colour of its own, which differs
  // from having a default one.
  EXPECT_FALSE(runs[4].color.has_value());
  EXPECT_EQ(runs[5].text, " a<b");
}

TEST(RichTextTest, OtherRendererTagsAreDroppedAndBreaksKept) {
  // A break becomes a newline, a sprite leaves nothing, and the text inside underline and mark
  // tags survives. A lone < and an unknown tag are kept as typed.
  EXPECT_EQ(engine::StripRichText("<u>under</u><br><sprite=3><mark=#ff000080>x</mark> 1 < 2 <notatag>"),
            "under\nx 1 < 2 <notatag>");
  const auto sized = engine::ParseRichText("<size=30>A</size>", 20, engine::FontStyle::Bold);
  ASSERT_EQ(sized.size(), 1u);
  // 30 over the base size of 20 is 1.5. The bold comes from the base style, as the markup has no
  // bold tag.
  EXPECT_FLOAT_EQ(sized[0].sizeScale, 1.5f);
  EXPECT_TRUE(sized[0].bold);
}

TEST(RichTextTest, SizesOutOfRangeNeverReachTheLayout) {
  // A size that is no finite number leaves the tag as text; a finite but huge one is capped.
  for (const char* markup : {"<size=inf>x", "<size=1e39>x", "<size=nan>x"}) {
    for (const auto& run : engine::ParseRichText(markup, 20, engine::FontStyle::Normal)) {
      EXPECT_TRUE(std::isfinite(run.sizeScale)) << markup;
      EXPECT_FLOAT_EQ(run.sizeScale, 1.0f) << markup;
    }
  }
  // 1e30 still fits in a float, whose largest value is about 3.4e38, so it reaches the cap. The
  // 1e39 above does not fit and counts as not finite.
  const auto huge = engine::ParseRichText("<size=1e30>x", 20, engine::FontStyle::Normal);
  ASSERT_EQ(huge.size(), 1u);
  EXPECT_LE(huge[0].sizeScale, 100.0f);
}

// Layout with real DejaVu metrics (fonts-dejavu-core).
class TextLayoutTest : public ::testing::Test {
 protected:
  engine::TextBlock layout(const std::string& text, float boxWidth, bool wrap, bool truncate = false,
                           float boxHeight = 1000) {
    engine::TextCommand style;
    style.wrap = wrap;
    style.truncateVertically = truncate;
    style.horizontal = engine::HorizontalAlign::Center;
    engine::TextMeasure measure{
        [this](const std::string& s, bool b, bool i, int size) { return fonts.measure(s, b, i, size); },
        [this](bool b, bool i, int size) { return fonts.metrics(b, i, size).ascent; },
        [this](bool b, bool i, int size) { return fonts.metrics(b, i, size).lineSkip; }};
    return engine::LayoutText(engine::PlainTextRuns(text, engine::FontStyle::Normal), style, 20, boxWidth, boxHeight,
                              measure);
  }
  engine::Fonts fonts;
};

TEST_F(TextLayoutTest, LongTextWrapsAtSpacesAndCentresEachLine) {
  // Every width below comes from the fonts, so nothing after this would mean much without them.
  ASSERT_TRUE(fonts.available());
  const std::string text = "Какая река самая длинная в мире и почему";
  const auto one = layout(text, 10000, true);
  EXPECT_EQ(one.lineCount, 1);
  const auto wrapped = layout(text, 150, true);
  EXPECT_GE(wrapped.lineCount, 3);
  for (const auto& piece : wrapped.pieces) {
    EXPECT_EQ(piece.text.front() == ' ', false) << "a line starts with a space: '" << piece.text << "'";
    // Checks the right edge, start plus measured width, against the box of 150 with half a pixel
    // for rounding.
    EXPECT_LE(piece.x + fonts.measure(piece.text, false, false, piece.pixelSize), 150.5f) << piece.text;
    EXPECT_GE(piece.x, 0.0f);
  }
  // The same text and width with wrapping off stay on one line, so the breaks above come from the
  // wrap flag.
  EXPECT_EQ(layout(text, 150, false).lineCount, 1);
}

TEST_F(TextLayoutTest, AWordLongerThanALineBreaksBetweenLettersAndTruncationDropsLines) {
  const auto broken = layout("Donaudampfschifffahrtsgesellschaft", 80, true);
  EXPECT_GE(broken.lineCount, 3);
  std::string joined;
  for (const auto& p : broken.pieces) joined += p.text;
  // Joining without a separator must restore the word, so a break inside it adds no hyphen and
  // loses no letter.
  EXPECT_EQ(joined, "Donaudampfschifffahrtsgesellschaft");
  const int lineSkip = fonts.metrics(false, false, 20).lineSkip;
  // A height of 2.5 line skips has room for two whole lines; the third would end at 3. With
  // truncation off, the next check keeps all three.
  EXPECT_EQ(layout("one\ntwo\nthree", 500, true, true, lineSkip * 2.5f).lineCount, 2);
  EXPECT_EQ(layout("one\ntwo\nthree", 500, true, false, lineSkip * 2.5f).lineCount, 3);
}

}  // namespace
