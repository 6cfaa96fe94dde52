/*
 * Checks that the focus and pause script steps reach components as application signals, in script
 * order and without running a frame. The parser tests fix the accepted arguments; the runner test
 * sends four steps to a recording component and compares what it heard.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiScript.h"
#include "support/HeadlessWorld.h"

namespace {

// Writes down the app signals it receives.
class SignalRecorder final : public engine::Component {
 public:
  // Kept in order of arrival, so the test sees the sequence as well as the values.
  std::vector<std::string> heard;

 protected:
  void OnApplicationFocus(bool hasFocus) override { heard.push_back(hasFocus ? "focus" : "unfocus"); }
  void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
};

TEST(ScriptSignalStepsParseTest, FocusAndPauseTakeOnOrOff) {
  const auto parsed = engine::ParseUiScript("focus off\npause on\npause off\nfocus on\n");
  ASSERT_FALSE(parsed.error);
  ASSERT_EQ(parsed.steps.size(), 4u);
  EXPECT_EQ(parsed.steps[1].verb, "pause");
  EXPECT_EQ(parsed.steps[1].args, std::vector<std::string>{"on"});
  // One step lacks its argument and the other has a word that is neither on nor off.
  for (const char* bad : {"focus\n", "pause maybe\n"}) {
    const auto failed = engine::ParseUiScript(bad);
    ASSERT_TRUE(failed.error) << bad;
    EXPECT_EQ(failed.error->line, 1);
  }
  EXPECT_EQ(engine::ParseUiScript("focus sideways").error->message, "focus needs off or on");
}

class ScriptSignalStepsTest : public testing_support::HeadlessWorldTest {};

TEST_F(ScriptSignalStepsTest, TheStepsSendTheAppSignalsAtOnce) {
  engine::SoftwareRenderer renderer({64, 64});
  engine::UiRuntime ui(world(), renderer);
  auto recorder = world().CreateGameObject("Recorder")->AddComponent<SignalRecorder>();
  engine::UiScriptRunner runner(ui);
  // The runner's own first frame comes before any step; the signal steps add none.
  ASSERT_FALSE(runner.run({}));
  // Read after the empty run; otherwise the runner's own first frame would be counted against the
  // signal steps.
  const int frameBefore = world().time().frameCount;
  const auto failure = runner.run(engine::ParseUiScript("focus off\npause on\npause off\nfocus on\n").steps);
  ASSERT_FALSE(failure);
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"unfocus", "pause", "resume", "focus"}));
  EXPECT_EQ(world().time().frameCount, frameBefore);
}

}  // namespace
