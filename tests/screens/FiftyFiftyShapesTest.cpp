#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "screens/ScreenSizes.h"
#include "screens/ScreensFixture.h"
#include "support/FakeRewardedVideos.h"

namespace {

using screens_testing::ScreenShape;

// The 50:50 at every shape, the landscape windows above all: the answers it removes leave the
// screen and no tap, click or key chooses them; the two it keeps still answer.
class FiftyFiftyShapesTest : public screens_testing::ScreensTest, public ::testing::WithParamInterface<ScreenShape> {
 protected:
  FiftyFiftyShapesTest() {
    resize(GetParam());
    startGame();
  }

  testing_support::FakeRewardedVideos videos;
};

TEST_P(FiftyFiftyShapesTest, RemovedAnswersLeaveTheScreenAndCannotBeChosen) {
  const auto items = answers();
  ASSERT_EQ(items.size(), 4u);
  // Where each answer stood, on screen, before the hint.
  std::vector<engine::Vector2> spots;
  for (auto* item : items) spots.push_back(ui->screenPointOf(item->gameObject()).value_or(engine::Vector2{-1, -1}));

  key("F1");
  videos.finish(true);
  advance(1);  // the slides are over

  std::vector<Velquiz::AnswerItem*> removed, kept;
  for (auto* item : items) (item->gameObject().activeInHierarchy() ? kept : removed).push_back(item);
  ASSERT_EQ(removed.size(), 2u);
  for (auto* item : removed) EXPECT_FALSE(item->answerParameter().isCorrect);

  const float width = static_cast<float>(GetParam().width), height = static_cast<float>(GetParam().height);
  for (std::size_t i = 0; i < items.size(); ++i) {
    Velquiz::AnswerItem* item = items[i];
    if (item->gameObject().activeInHierarchy()) continue;
    const std::string letter = item->answerParameter().letter;
    // Nothing of it is drawn, nor does its old place take a tap for it.
    EXPECT_EQ(ui->screenPointOf(item->gameObject()), std::nullopt) << letter;
    const auto spot = spots[i];
    ASSERT_TRUE(spot.x >= 0 && spot.x <= width && spot.y >= 0 && spot.y <= height) << letter;
    ui->input().tap(spot);
    frames(1);
    // Nor does the tap reach the menu under the game.
    EXPECT_FALSE(active("PopupCanvas/PanelStatistic")) << letter;
    // Its key and a press of its button (the click's way in) are refused too.
    key(letter);
    item->button()->Press();
    EXPECT_FALSE(item->isClicked()) << letter;
  }
  for (auto* item : kept) EXPECT_FALSE(item->isClicked());

  // Turned the other way while the question is up, the removed answers stay away.
  const ScreenShape turned{GetParam().height, GetParam().width};
  resize(turned);
  frames(2);
  for (auto* item : removed) EXPECT_FALSE(item->gameObject().activeInHierarchy());
  for (auto* item : kept) {
    const auto point = ui->screenPointOf(item->gameObject());
    ASSERT_TRUE(point.has_value());
    EXPECT_TRUE(point->x > 0 && point->x < static_cast<float>(turned.width) && point->y > 0 &&
                point->y < static_cast<float>(turned.height))
        << item->answerParameter().letter << " at " << point->x << "," << point->y;
  }

  // A kept answer still takes a tap.
  ASSERT_EQ(kept.size(), 2u);
  click("GameCanvas/PanelGameplay/Answers/Answer" + kept[1]->answerParameter().letter);
  EXPECT_TRUE(kept[1]->isClicked());
}

// The phone shapes and the landscape windows players use.
constexpr std::array<ScreenShape, 7> kShapes{
    {{540, 960}, {1080, 2520}, {768, 1024}, {1280, 720}, {1024, 768}, {1280, 800}, {1920, 1080}}};

INSTANTIATE_TEST_SUITE_P(Shapes, FiftyFiftyShapesTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ScreenShape>& shape) {
                           return screens_testing::ToString(shape.param);
                         });

}  // namespace
