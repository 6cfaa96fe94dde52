/*
 * Pins the results of small helpers for number and time text, growth, colours, vectors, events,
 * shuffling and delayed activation. Fixed inputs are compared with fixed outputs. The random tests
 * seed the engine's generator first, so a run repeats, and then hold counts against bounds.
 * Delayed activation needs a world whose time is moved by hand, so it has a fixture of its own.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/foundation/Extensions.h"
#include "game/foundation/MathfExt.h"
#include "game/foundation/RandomExt.h"
#include "support/HeadlessWorld.h"

namespace {

using Velquiz::Extensions;
using Velquiz::MathfExt;

// Three significant digits are kept, so 12345 gives 12.3K and 1234.5 gives 1.23K. Values that
// round to zero give an empty text.
TEST(Extensions, ShortenTable) {
  const std::vector<std::pair<double, std::string>> cases = {
      {999, "999"},      {1000, "1K"},      {1500, "1.5K"}, {12345, "12.3K"},  {123456, "123K"},
      {2500000, "2.5M"}, {999999, "1000K"}, {0, ""},        {0.4, ""},         {-5, "-5"},
      {1234.5, "1.23K"}, {1e9, "1G"},       {1e27, "1KY"},  {1e57, "1x10^19"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(Extensions::ToStringShorten(value), text) << value;
  EXPECT_EQ(Extensions::ToStringShorten(64000), "64K");
}

TEST(Extensions, FormattedSpanTable) {
  using std::chrono::seconds;
  // Leading parts that are zero are dropped and nothing is padded: 127 seconds are 2 minutes and 7
  // seconds, hence "2:7". A zero between two parts stays, as in "1:0:5".
  EXPECT_EQ(Extensions::ToStringFormatted(seconds(45)), "45");
  EXPECT_EQ(Extensions::ToStringFormatted(seconds(127)), "2:7");
  EXPECT_EQ(Extensions::ToStringFormatted(seconds(3605)), "1:0:5");
  EXPECT_EQ(Extensions::ToStringFormatted(seconds(86400 + 61)), "1:1");  // days are ignored
}

TEST(Extensions, SafeInvokeWithoutSubscribersDoesNothing) {
  engine::Event<> plain;
  engine::Event<int> valued;
  Extensions::SafeInvoke(plain);
  Extensions::SafeInvoke(valued, 3);
  int got = 0;
  valued.subscribe([&](int v) { got = v; });
  Extensions::SafeInvoke(valued, 3);
  EXPECT_EQ(got, 3);
}

TEST(Extensions, ShuffleGivesEveryOrderOfFourAlike) {
  // A fixed seed makes the counts below the same on each run.
  engine::Random::initState(2024);
  std::map<std::vector<int>, int> seen;
  constexpr int kRounds = 24000;
  for (int i = 0; i < kRounds; ++i) {
    std::vector<int> order{0, 1, 2, 3};
    Extensions::Shuffle(order);
    ++seen[order];
  }
  // The loop below sees only orders that came up, so a missing one has to be caught here.
  ASSERT_EQ(seen.size(), 24u);
  for (const auto& [order, count] : seen) {
    EXPECT_GT(count, 850);  // expected 1000 each; these bounds are about five standard deviations
    EXPECT_LT(count, 1150);
  }
  // Lists with nothing to swap must pass through unharmed.
  std::vector<int> empty, one{9};
  Extensions::Shuffle(empty);
  Extensions::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{9});
}

TEST(MathfExt, GrowAndClamp) {
  EXPECT_EQ(MathfExt::Grow(10, 3, 1.5f), 35);
  EXPECT_EQ(MathfExt::Clamp(5, 10, 20), 10);
  EXPECT_EQ(MathfExt::Clamp(25, 10, 20), 20);
  EXPECT_DOUBLE_EQ(MathfExt::Grow(10.0, 2, 1.01f, true), 12.0);  // each increase below 1 becomes 1
  EXPECT_DOUBLE_EQ(MathfExt::Grow(10.0, 0, 3.0f, false), 10.0);
  // The factor is not clamped to 1, so the result may pass the end value.
  EXPECT_DOUBLE_EQ(MathfExt::Lerp(0.0, 10.0, 1.5f), 15.0);
}

TEST(Extensions, ColoursAndRotation) {
  // Each colour channel becomes 1 minus itself, but alpha is set to 1 rather than inverted to 0.7.
  EXPECT_EQ(Extensions::Inverted({0.25f, 0.5f, 1.0f, 0.3f}), engine::Color(0.75f, 0.5f, 0.0f, 1.0f));
  EXPECT_EQ(Extensions::InvertedBW(engine::Color::white()), engine::Color::black());
  // One strong channel does not make a colour bright: with blue at 0.9 it still counts as dark and
  // gives white.
  EXPECT_EQ(Extensions::InvertedBW({0.2f, 0.2f, 0.9f}), engine::Color::white());
  const auto turned = Extensions::Rotate({1.0f, 0.0f}, 90.0f);
  EXPECT_NEAR(turned.x, 0.0f, 1e-6);
  EXPECT_NEAR(turned.y, 1.0f, 1e-6);
}

class ExtensionsWorldTest : public testing_support::HeadlessWorldTest {};

TEST_F(ExtensionsWorldTest, DelayedSetActiveWaitsAndSurvivesADestroyedTarget) {
  auto go = world().CreateGameObject("Panel");
  Extensions::SetActive(*go, false, 1.0f);
  advance(0.5);
  EXPECT_TRUE(go->activeSelf());
  // Together 1.1 seconds, clearly past the delay of 1, so the check does not hang on the exact
  // moment.
  advance(0.6);
  EXPECT_FALSE(go->activeSelf());

  auto gone = world().CreateGameObject("Gone");
  Extensions::SetActive(*gone, false, 0.5f);
  // Destroyed while the call is still pending, which is the case under test.
  world().Destroy(*gone);
  advance(1.0);  // fires on a destroyed object: nothing happens
  EXPECT_FALSE(gone);
}

TEST(RandomExt, BothBoolsComeUp) {
  engine::Random::initState(7);
  int trues = 0;
  for (int i = 0; i < 1000; ++i) trues += Velquiz::RandomExt::RandomBool() ? 1 : 0;
  // About 500 are expected with a deviation near 16, so the bounds are some six deviations wide.
  EXPECT_GT(trues, 400);
  EXPECT_LT(trues, 600);
}

}  // namespace
