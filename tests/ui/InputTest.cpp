/*
 * Follows a key from the input queue to its readers: a pushed event is delivered in the next
 * frame, calls the subscribers, and counts as newly down for that frame alone, while the key stays
 * held until its release is delivered.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "ui/UiFixture.h"

namespace {

class KeyWatcher : public engine::Component {
 public:
  std::vector<int> downFrames;

 protected:
  void Update() override {
    // Notes the number of each frame that sees the key as newly down, so a repeated report shows
    // as an extra entry.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) downFrames.push_back(engine::Time::frameCount());
  }
};

class InputTest : public ui_testing::UiTest {};

TEST_F(InputTest, KeysReachSubscribersAndAreDownForOneFrame) {
  std::vector<engine::KeyCode> pressed;
  auto connection = engine::connect(engine::Input::onKeyDown(), [&](engine::KeyCode k) { pressed.push_back(k); });
  auto watcher = world().CreateGameObject("W")->AddComponent<KeyWatcher>();
  frames(1);

  ui->input().push(engine::InputEvent::keyEvent(engine::InputEvent::Type::KeyDown, engine::KeyCode::Escape));
  EXPECT_TRUE(pressed.empty());  // delivered at the next frame's input step
  frames(1);
  const int frame = engine::Time::frameCount();
  EXPECT_EQ(pressed, std::vector<engine::KeyCode>{engine::KeyCode::Escape});
  EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::Escape));
  frames(2);
  // Three frames have run with the key held, but just the first is recorded.
  EXPECT_EQ(watcher->downFrames, std::vector<int>{frame});
  EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::Escape));
  ui->input().push(engine::InputEvent::keyEvent(engine::InputEvent::Type::KeyUp, engine::KeyCode::Escape));
  frames(1);
  EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::Escape));
  EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::Escape));
}

}  // namespace
