/*
 * Checks that the shipped game scene supplies a usable clip for the identifiers listed below. The
 * scene file is parsed as JSON, the object carrying the AudioController is searched for in its
 * tree, and that object alone is loaded into a headless world, where clip lengths are asked for by
 * identifier.
 */
#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
#include "game/audio/AudioController.h"
#include "support/HeadlessWorld.h"

namespace {

using Velquiz::AudioController;

// Every piece the game plays by identifier.
constexpr const char* MusicIdentifiers[] = {"music menu", "music 01",       "music 02",     "music 03",
                                            "letsplay",   "answer_correct", "answer_wrong", "break"};

// Searches depth first and returns a copy of the whole object, children included, not just the
// matching component. Empty when the subtree has none.
std::optional<nlohmann::json> findAudioObject(const nlohmann::json& object) {
  for (const auto& component : object.value("components", nlohmann::json::array()))
    if (component.value("type", "") == "AudioController") return object;
  for (const auto& child : object.value("children", nlohmann::json::array()))
    if (auto found = findAudioObject(child)) return found;
  return std::nullopt;
}

class SceneAudioTest : public testing_support::HeadlessWorldTest {
 protected:
  void expectEveryPieceHasItsClip(const nlohmann::json& object) {
    world().LoadSceneFromJson({{"objects", nlohmann::json::array({object})}}, "audio only");
    auto* audio = AudioController::instance();
    for (const char* id : MusicIdentifiers) EXPECT_GT(audio->GetClipLengt(id), 0.1f) << id;
    EXPECT_NEAR(audio->GetClipLengt("letsplay"), 3.0f, 0.25f);
    // The effects on-screen controls are bound to.
    for (const char* id : {"click", "popup open", "popup close"}) EXPECT_GT(audio->GetClipLengt(id), 0.0f) << id;
    // Checked after the lookups, so that messages from loading the object and from looking up its
    // clips both count.
    EXPECT_EQ(log.messages(engine::LogLevel::Warning).size(), 0u);
    EXPECT_EQ(log.messages(engine::LogLevel::Error).size(), 0u);
  }
};

TEST_F(SceneAudioTest, GameSceneNamesAClipForEveryPiece) {
  auto text = engine::Resources::loadText("scenes/Game.json");
  ASSERT_TRUE(text);
  std::optional<nlohmann::json> object;
  for (const auto& root : nlohmann::json::parse(*text).value("objects", nlohmann::json::array()))
    if ((object = findAudioObject(root))) break;
  ASSERT_TRUE(object) << "the game scene has no AudioController object";
  expectEveryPieceHasItsClip(*object);
}

}  // namespace
