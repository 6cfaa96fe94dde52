/*
 * Checks how a panel fades out and hides, using a scene with a single panel built from JSON
 * instead of the shipped scene. Each test calls load() first, which chooses whether an abrupt
 * SetActive(false) is turned into a fade, and then steps the simulated clock to look at the alpha
 * and the active flag.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/Canvas.h"
#include "game/screens/PanelFader.h"
#include "support/HeadlessWorld.h"

namespace {

using Velquiz::PanelFader;

class PanelFaderTest : public testing_support::HeadlessWorldTest {
 protected:
  // Returns void because ASSERT_TRUE can only be used in a function that does. The panel and fader
  // pointers are null until this has run, and they do not own what they point to.
  void load(bool handleOnDisable) {
    const nlohmann::json scene = {
        {"objects",
         {{{"name", "Panel"},
           {"components", {{{"type", "PanelFader"}, {"fields", {{"isHandleOnDisable", handleOnDisable}}}}}}}}}};
    ASSERT_TRUE(world().LoadSceneFromJson(scene, "fader"));
    frames(1);
    panel = world().findByPath("Panel");
    fader = panel->GetComponent<PanelFader>().get();
  }
  float alpha() const { return fader->canvasGroup()->alpha(); }
  engine::GameObject* panel = nullptr;
  PanelFader* fader = nullptr;
};

TEST_F(PanelFaderTest, FadeLowersTheOpacityOverItsTimeThenHidesThePanelAtFullOpacity) {
  load(false);
  ASSERT_NE(fader->canvasGroup(), nullptr);  // added when missing
  fader->Fade();
  // About half of the fade: the alpha should be near 0.5, with a tolerance because time moves in
  // frames. The next 0.2 s brings the total to 0.365 s, past the end.
  advance(0.165);
  EXPECT_NEAR(alpha(), 0.5f, 0.07f);
  EXPECT_TRUE(panel->activeSelf());
  advance(0.2);
  EXPECT_FALSE(panel->activeSelf());
  // The alpha is back at 1 once the panel is hidden, so it will not be transparent when shown
  // again.
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  EXPECT_TRUE(fader->isDisabledByFader);
}

TEST_F(PanelFaderTest, FadeOnAHiddenPanelDoesNothing) {
  load(false);
  panel->SetActive(false);
  fader->Fade();
  advance(1);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  // A timer still at zero shows that no fade was started, beyond the panel merely staying hidden.
  EXPECT_FLOAT_EQ(fader->timer, 0.0f);
}

TEST_F(PanelFaderTest, AnAbruptHideBecomesAFadeWhenHandled) {
  load(true);
  panel->SetActive(false);
  frames(1);
  EXPECT_TRUE(panel->activeSelf());  // back for its fade
  EXPECT_LT(alpha(), 1.0f);
  advance(0.2);
  EXPECT_TRUE(panel->activeSelf());
  advance(0.2);
  EXPECT_FALSE(panel->activeSelf());
  // Its own hide is not taken for another abrupt one.
  advance(0.5);
  EXPECT_FALSE(panel->activeSelf());
  // Shown again, it is ready for the next hide.
  panel->SetActive(true);
  EXPECT_FALSE(fader->isDisabledByFader);
}

TEST_F(PanelFaderTest, AnAbruptHideStaysAbruptWhenNotHandled) {
  load(false);
  panel->SetActive(false);
  advance(0.5);
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
