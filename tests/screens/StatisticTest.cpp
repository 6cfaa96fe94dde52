/*
 * Checks the statistics panel against games that are really played, and then the text helpers for
 * numbers and placeholders on their own. The panel tests open it from the menu and read each row's
 * value by path, so the game has to be back in the menu first. The helper tests need no scene and
 * use plain TEST.
 */
#include <gtest/gtest.h>

#include "game/screens/TextFormat.h"
#include "screens/ScreensFixture.h"

namespace {

using Velquiz::State;

const std::string kPanel = "PopupCanvas/PanelStatistic";
const std::string kRows = kPanel + "/Card/Rows/";

class StatisticTest : public screens_testing::ScreensTest {
 protected:
  std::string value(const std::string& row) { return textOf(kRows + row + "/Value"); }
  void openFromMenu() {
    click("MenuCanvas/MenuScreen/StatisticsButton");
    ASSERT_TRUE(active(kPanel));
  }
};

TEST_F(StatisticTest, BeforeAnyAnswerEverythingIsZero) {
  openFromMenu();
  EXPECT_EQ(value("TotalAnswers"), "0");
  EXPECT_EQ(value("CorrectAnswers"), "0");
  EXPECT_EQ(value("WrongAnswers"), "0");
  // With no answers there is nothing to divide by, and the row must still read as a plain zero.
  EXPECT_EQ(value("PercentAnswers"), "0.00%");
  EXPECT_EQ(value("Games"), "0");
  EXPECT_EQ(value("GamesWon"), "0");
  EXPECT_EQ(value("EarnedMoney"), "$0");
  EXPECT_EQ(textOf(kRows + "PercentAnswers/Label"), "Accuracy");
}

TEST_F(StatisticTest, FiguresAfterTwoGamesAreReadAfreshEachTimeItOpens) {
  // Game 1: two right, then take the money. Game 2: one wrong on the first rung.
  startGame();
  climb();
  climb();
  click("GameCanvas/PanelGameplay/TakeMoneyButton");
  click("PopupCanvas/PopupLeaveGame/Card/LeaveButton");
  click("PopupCanvas/PopupEndGame/Card/PlayAgainButton");
  // The same two frames that startGame() waits, because this game is started from the end-of-game
  // popup instead.
  frames(2);
  answer(false);
  // Long enough for the lost game to return to the menu by itself, where the statistics button is.
  advance(4);
  ASSERT_EQ(game().state(), State::MENU);

  openFromMenu();
  EXPECT_EQ(value("TotalAnswers"), "3");
  EXPECT_EQ(value("CorrectAnswers"), "2");
  EXPECT_EQ(value("WrongAnswers"), "1");
  // Two right answers out of three: 2 / 3 is 66.666..., rounded up to 66.67.
  EXPECT_EQ(value("PercentAnswers"), "66.67%");
  EXPECT_EQ(value("Games"), "2");
  EXPECT_EQ(value("GamesWon"), "0");  // taking the money does not complete the ladder
  EXPECT_EQ(value("EarnedMoney"), "$200");

  key("Escape");
  EXPECT_FALSE(active(kPanel));
  // Changes the total behind the closed panel. With 2 correct out of 4 the row must show 50.00% on
  // reopening, which a value kept from the first opening would not.
  game().playerStats().setAnswersTotal(4);
  openFromMenu();
  EXPECT_EQ(value("PercentAnswers"), "50.00%");
  click(kPanel + "/Card/CloseButton");
  EXPECT_FALSE(active(kPanel));
}

TEST(TwoDecimalsTest, RoundsToTwoPlacesWithAPoint) {
  struct Case {
    double value;
    const char* text;
  };
  // The last two values sit near a limit: 0.004 rounds down to 0.00, and 99.996 carries through
  // all its digits to 100.00.
  for (const Case& c : {Case{0, "0.00"}, Case{100, "100.00"}, Case{200.0 / 3, "66.67"}, Case{100.0 / 3, "33.33"},
                        Case{12.5, "12.50"}, Case{0.004, "0.00"}, Case{99.996, "100.00"}})
    EXPECT_EQ(Velquiz::TwoDecimals(c.value), c.text) << c.value;
}

TEST(FormatTextTest, PlaceholdersTakeTheirArguments) {
  EXPECT_EQ(Velquiz::FormatText("{0}{1}", {"$", "500"}), "$500");
  EXPECT_EQ(Velquiz::FormatText("Won {0}{1}!", {"€", "7"}), "Won €7!");
  // Arguments are picked by number, not by position, and one can be used more than once.
  EXPECT_EQ(Velquiz::FormatText("{1} and {0} and {1}", {"a", "b"}), "b and a and b");
  // A placeholder without an argument, and braces that are not placeholders, stay as written.
  EXPECT_EQ(Velquiz::FormatText("{2} {x} {", {"a"}), "{2} {x} {");
  // Only a backslash followed by n becomes a line break. The doubled backslash before c and the
  // single one at the end come back unchanged.
  EXPECT_EQ(Velquiz::WithLineBreaks("a\\nb\\\\c\\"), "a\nb\\\\c\\");
}

}  // namespace
