#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/render/Fonts.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/BannerOverlay.h"
#include "game/core/OneMoreChanceController.h"
#include "game/localization/LanguageController.h"
#include "game/screens/AnswerSlide.h"
#include "game/screens/HintBesideQuestion.h"
#include "screens/ScreenSizes.h"
#include "screens/ScreensFixture.h"
#include "support/FakeRewardedVideos.h"

namespace {

using engine::SystemLanguage;
using screens_testing::ScreenShape;

const std::string kPanel = "GameCanvas/PanelGameplay/";
const std::string kDropdown = "MenuCanvas/MenuScreen/Settings/LanguageDropdown";
constexpr SystemLanguage kLanguages[] = {SystemLanguage::English, SystemLanguage::Russian, SystemLanguage::German,
                                         SystemLanguage::Ukrainian};

// A text of the last frame as the software renderer lays it out: the lines and the pixel
// size each piece is drawn at.
struct DrawnText {
  std::string text;
  int asked = 0;
  int smallest = 0;
  std::vector<std::string> lines;
};

class LayoutFitTest : public screens_testing::ScreensTest {
 protected:
  void speak(SystemLanguage language) {
    NimbLocalization::LanguageController::ChangeLanguage(language);
    frames(1);
  }

  std::vector<DrawnText> drawnTexts() {
    engine::TextMeasure measure{
        [this](const std::string& s, bool b, bool i, int size) { return fonts.measure(s, b, i, size); },
        [this](bool b, bool i, int size) { return fonts.metrics(b, i, size).ascent; },
        [this](bool b, bool i, int size) { return fonts.metrics(b, i, size).lineSkip; }};
    std::vector<DrawnText> out;
    for (const auto& command : renderer.lastFrame().commands) {
      const auto* t = std::get_if<engine::TextCommand>(&command);
      if (!t || t->text.empty() || t->color.a <= 0) continue;
      const float ppu = t->toScreen.scaleFactor();
      const auto runs = t->rich ? engine::ParseRichText(t->text, t->fontSize, t->fontStyle)
                                : engine::PlainTextRuns(t->text, t->fontStyle);
      const auto block =
          engine::LayoutText(runs, *t, t->fontSize * ppu, t->rect.width * ppu, t->rect.height * ppu, measure);
      DrawnText drawn{t->text, static_cast<int>(std::lround(t->fontSize * ppu)), 1000, {}};
      std::map<float, std::string> byTop;
      for (const auto& piece : block.pieces) {
        drawn.smallest = std::min(drawn.smallest, piece.pixelSize);
        byTop[piece.y] += piece.text;
      }
      for (auto& [top, line] : byTop) drawn.lines.push_back(line);
      if (!block.pieces.empty()) out.push_back(drawn);
    }
    return out;
  }

  // No text of the screen shown now is drawn below 12 pixels.
  void expectReadable(const std::string& screen) {
    for (const auto& text : drawnTexts())
      EXPECT_GE(text.smallest, 12) << screen << ": \"" << text.text << "\" drawn at " << text.smallest << " px";
  }

  // The text at `path` is drawn whole at the size it asks for: best fit did not shrink it.
  void expectFullSize(const std::string& path) {
    const auto text = textOf(path);
    const auto texts = drawnTexts();
    bool seen = false;
    for (const auto& drawn : texts) {
      if (drawn.text != text) continue;
      seen = true;
      EXPECT_EQ(drawn.smallest, drawn.asked) << path << ": \"" << text << "\"";
    }
    EXPECT_TRUE(seen) << path << ": \"" << text << "\" is not drawn";
  }

  engine::Rect screenBox(const std::string& path) {
    auto* object = find(path);
    EXPECT_TRUE(object) << path;
    const auto rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->toScreen().bounds(rect->rect()) : engine::Rect{};
  }
  static bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f && a.y < b.y + b.height - 0.5f &&
           b.y < a.y + a.height - 0.5f;
  }

  engine::Fonts fonts;
};

// At the reference phone size, in every offered language, on every screen a player meets.
TEST_F(LayoutFitTest, NoTextIsDrawnBelowTwelvePixelsInAnyLanguage) {
  testing_support::FakeRewardedVideos videos;
  Velquiz::OneMoreChanceController::instance()->setIsDebugMode(true);  // the continue offer shows
  for (const SystemLanguage language : kLanguages) {
    SCOPED_TRACE(engine::ToString(language));
    speak(language);
    advance(1);
    expectReadable("menu");
    click(kDropdown);
    expectReadable("language list");
    const auto list = find(kDropdown)->GetComponent<engine::Dropdown>();
    click(kDropdown + "/Dropdown List/Item " + std::to_string(list->value()));
    click("MenuCanvas/MenuScreen/StatisticsButton");
    expectReadable("statistics");
    click("PopupCanvas/PanelStatistic/Card/CloseButton");

    startGame();
    advance(1);
    expectReadable("question");
    for (const std::string hint : {"HintHalf", "HintAudience", "HintSavant"}) {
      click(kPanel + "Hints/" + hint);
      videos.finish(true);
      advance(1);
      expectReadable(hint);
    }
    click(kPanel + "TakeMoneyButton");
    expectReadable("leave game");
    click("PopupCanvas/PopupLeaveGame/Card/KeepPlayingButton");
    answer(true);
    advance(1);
    expectReadable("ladder");
    advance(3);
    answer(false);
    for (int frame = 0; frame < 300 && !active("PopupCanvas/OneMoreChancePanel"); ++frame) frames(1);
    ASSERT_TRUE(active("PopupCanvas/OneMoreChancePanel"));
    advance(1);
    expectReadable("continue offer");
    advance(10);  // declined by waiting
    ASSERT_TRUE(active("PopupCanvas/PopupEndGame"));
    expectReadable("end of game");
    click("PopupCanvas/PopupEndGame/Card/MainMenuButton");
    frames(2);

    // The whole ladder won: the ladder stays open with the end card.
    startGame();
    for (int rung = 1; rung <= 15; ++rung) {
      answer(true);
      advance(rung < 15 ? Velquiz::GameplayController::DELAY_ANSWERED_CORRECT + 0.5 : 1.0);
    }
    ASSERT_TRUE(active("PopupCanvas/PopupProgress"));
    ASSERT_TRUE(active("PopupCanvas/PopupEndGame"));
    expectReadable("won");
    click("PopupCanvas/PopupEndGame/Card/MainMenuButton");
    frames(2);
  }
}

// Long words on the hint buttons ("Publikumsjoker", "Использована") wrap instead of shrinking,
// so that they stay readable where the whole screen is drawn smaller (a landscape window).
TEST_F(LayoutFitTest, TheHintButtonsKeepTheirTextsFullSizeInEveryLanguage) {
  testing_support::FakeRewardedVideos videos;
  const std::string hints[] = {"HintHalf", "HintAudience", "HintSavant", "HintAnother"};
  for (const SystemLanguage language : kLanguages) {
    SCOPED_TRACE(engine::ToString(language));
    speak(language);
    startGame();
    for (const auto& hint : hints) {
      expectFullSize(kPanel + "Hints/" + hint + "/Label");
      expectFullSize(kPanel + "Hints/" + hint + "/VideoBadge/Label");
    }
    for (const auto& hint : hints) {
      click(kPanel + "Hints/" + hint);
      videos.finish(true);
      advance(1);
    }
    expectFullSize(kPanel + "Hints/HintHalf/Used/Label");
    click(kPanel + "TakeMoneyButton");
    click("PopupCanvas/PopupLeaveGame/Card/LeaveButton");
    advance(1);
  }
}

// The language list offers each language in its own name.
TEST_F(LayoutFitTest, TheLanguageListNamesEachLanguageInItsOwnName) {
  const auto list = find(kDropdown)->GetComponent<engine::Dropdown>();
  EXPECT_EQ(list->options(), (std::vector<std::string>{"English", "Русский", "Deutsch", "Українська"}));
}

// The key-help line wraps between its items, never leaving a separator at a line's start.
TEST_F(LayoutFitTest, TheKeyHelpLineBreaksBetweenItems) {
  for (const ScreenShape& shape : screens_testing::kScreenShapes) {
    resize(shape);
    for (const SystemLanguage language : kLanguages) {
      speak(language);
      const auto help = textOf("MenuCanvas/MenuScreen/KeysHelp");
      const auto texts = drawnTexts();
      const auto drawn =
          std::find_if(texts.begin(), texts.end(), [&](const DrawnText& text) { return text.text == help; });
      ASSERT_NE(drawn, texts.end()) << help;
      for (const auto& line : drawn->lines)
        for (const std::string separator : {"·", "—"})
          EXPECT_NE(line.rfind(separator, 0), 0u)
              << engine::ToString(language) << " at " << screens_testing::ToString(shape) << ": " << line;
    }
  }
}

// The ladder card, on demand and after a right answer, stays clear of the banner's strip.
TEST_F(LayoutFitTest, TheLadderCardStaysAboveTheBanner) {
  for (const ScreenShape& shape : screens_testing::kScreenShapes) {
    resize(shape);
    startGame();
    click(kPanel + "TopBar/LadderButton");
    advance(1);
    const float bannerTop = static_cast<float>(shape.height) - AdNetworks::BannerOverlay::BannerHeight();
    const auto card = screenBox("PopupCanvas/PopupProgress/Card");
    EXPECT_LE(card.y + card.height, bannerTop + 0.5f) << screens_testing::ToString(shape);
    EXPECT_GE(card.y, -0.5f) << screens_testing::ToString(shape);
    click("PopupCanvas/PopupProgress/Card/CloseButton");
    advance(1);
    click(kPanel + "TakeMoneyButton");
    click("PopupCanvas/PopupLeaveGame/Card/LeaveButton");
    advance(1);
  }
}

// The audience poll and the expert open beside or under the question, never over it nor over
// an answer still in play, and stay so while the screen is turned.
TEST_F(LayoutFitTest, AHintDisplayLeavesTheQuestionAndTheAnswersInSight) {
  testing_support::FakeRewardedVideos videos;
  startGame();
  advance(1);
  for (const std::string hint : {"HintHalf", "HintAudience", "HintSavant"}) {
    click(kPanel + "Hints/" + hint);
    videos.finish(true);
    advance(1);
    if (hint == "HintHalf") continue;
    for (const ScreenShape& shape : screens_testing::kScreenShapes) {
      resize(shape);
      frames(1);  // placed from the frame's layout, so one frame after the turn
      const std::string where = hint + " at " + screens_testing::ToString(shape);
      const auto display = screenBox(kPanel + "HintDisplays");
      EXPECT_FALSE(overlap(display, screenBox(kPanel + "QuestionCard/QuestionText"))) << where;
      EXPECT_FALSE(overlap(display, screenBox(kPanel + "TopBar"))) << where;
      EXPECT_FALSE(overlap(display, screenBox(kPanel + "Hints/HintHalf"))) << where;
      for (auto* item : answers()) {
        if (Velquiz::IsSlidAway(*item)) continue;
        const auto rect = item->gameObject().GetComponent<engine::RectTransform>();
        EXPECT_FALSE(overlap(display, rect->toScreen().bounds(rect->rect())))
            << where << ": over answer " << item->gameObject().name();
        EXPECT_FALSE(overlap(screenBox(kPanel + "Hints/HintHalf"), rect->toScreen().bounds(rect->rect())))
            << where << ": answer " << item->gameObject().name() << " over the hint row";
      }
    }
    resize(screens_testing::kScreenShapes[0]);
  }
  // Closed, the question card and the answers are back where they were.
  answer(true);
  advance(1);
  EXPECT_FALSE(active(kPanel + "HintDisplays"));
  const auto card = find(kPanel + "QuestionCard")->GetComponent<engine::RectTransform>();
  EXPECT_EQ(card->sizeDelta().y, 196.0f);
}

// Where the display goes for the scene's parts, by canvas size: under the question on a phone
// (the card shortened only as far as the height asks), beside it on a landscape window.
TEST(HintBesideQuestionArrange, StacksOnNarrowScreensAndStandsBesideOnWideOnes) {
  using Velquiz::HintBesideQuestion;
  const HintBesideQuestion::Parts parts{{0, 320}, {500, 196}, {500, 176}, {0, 108}, {500, 310}};
  struct Case {
    engine::Vector2 screen;
    bool beside;
    float cardHeight;
  };
  const Case cases[] = {{{540, 960}, false, 100},
                        {{720, 960}, false, 100},
                        {{540, 1200}, false, 196},
                        {{540, 1050}, false, 190},
                        {{1706, 960}, true, 196}};
  for (const auto& c : cases) {
    const auto placed = HintBesideQuestion::Arrange(c.screen, parts);
    const std::string where =
        std::to_string(static_cast<int>(c.screen.x)) + "x" + std::to_string(static_cast<int>(c.screen.y));
    EXPECT_FLOAT_EQ(placed.cardHeight, c.cardHeight) << where;
    const float answersBottom = placed.answersTop.y - parts.answers.y;
    EXPECT_LE(placed.cardTop.y, c.screen.y / 2 - HintBesideQuestion::TOP_RESERVED + 0.01f) << where;
    EXPECT_GE(answersBottom, -c.screen.y / 2 + HintBesideQuestion::BOTTOM_RESERVED - 0.01f) << where;
    if (c.beside) {
      // Side by side, tops level, the pair centred.
      EXPECT_FLOAT_EQ(placed.displayTop.y, placed.cardTop.y) << where;
      EXPECT_FLOAT_EQ(placed.cardTop.x + placed.displayTop.x, 0) << where;
      EXPECT_GE(placed.displayTop.x - placed.cardTop.x, (parts.card.x + parts.display.x) / 2) << where;
    } else {
      // Card, display, answers from the top down, none over another.
      EXPECT_LE(placed.displayTop.y, placed.cardTop.y - placed.cardHeight) << where;
      EXPECT_LE(placed.answersTop.y, placed.displayTop.y - parts.display.y) << where;
      EXPECT_FLOAT_EQ(placed.displayTop.x, parts.cardTop.x) << where;
    }
  }
}

}  // namespace
