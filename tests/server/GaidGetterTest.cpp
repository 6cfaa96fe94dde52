/*
 * Tests the component that obtains an advertising identifier from a plugin, inside a simulated
 * world whose frames the tests step by hand. Work queued with ExecuteOnGaid writes to a journal,
 * so a test can see whether, when and in what order it ran. The plugin's behaviour is chosen
 * through the gaidPlugin setting, which the tests set before they add the services.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Bridge.h"
#include "engine/settings/Settings.h"
#include "engine/time/Time.h"
#include "game/services/GAIDGetter.h"
#include "platform/android/AndroidPlayer.h"
#include "platform/gaid/DesktopGaidPlugin.h"
#include "server/ServerWorldFixture.h"

namespace {

using Velquiz::GAIDGetter;

class GaidGetterTest : public server_testing::ServerWorldTest {
 protected:
  // The queued callbacks append here, so the order of the entries is the order in which they ran.
  std::vector<std::string> journal;
};

TEST_F(GaidGetterTest, QueuedWorkRunsInOrderOnceTheIdentifierArrivesAndLaterWorkAtOnce) {
  // No service is added in this test: queueing work is by itself enough for an instance to exist
  // and fetch the identifier.
  GAIDGetter::ExecuteOnGaid([this] { journal.push_back("first"); });
  GAIDGetter::ExecuteOnGaid([this](const std::string& id) { journal.push_back("second " + id); });
  EXPECT_TRUE(journal.empty());
  frames(2);
  ASSERT_TRUE(GAIDGetter::isGaidSet());
  const std::string id = GAIDGetter::gaid();
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "second " + id}));
  // No frame passes between this call and the check below, so the callback has to run inside
  // ExecuteOnGaid itself.
  GAIDGetter::ExecuteOnGaid([this] { journal.push_back("third"); });
  EXPECT_EQ(journal.back(), "third");
  // The plugin answered the object by its unique name.
  EXPECT_EQ(GAIDGetter::instance()->gameObject().name(),
            "GAIDGetter_" + std::to_string(GAIDGetter::instance()->gameObject().GetInstanceID()));
}

TEST_F(GaidGetterTest, TheIdentifierIsMadeOnceAndKeptInTheDataFolder) {
  addServices(false, false);
  frames(2);
  const std::string first = GAIDGetter::gaid();
  EXPECT_EQ(first.size(), 36u);
  restartWorld();
  addServices(false, false);
  frames(2);
  EXPECT_EQ(GAIDGetter::gaid(), first);
  std::ifstream kept(dataFolder.path() / platform::gaid::GAID_FILE);
  std::string line;
  std::getline(kept, line);
  EXPECT_EQ(line, first);
}

TEST_F(GaidGetterTest, PluginErrorsAreRetriedEveryFiveSeconds) {
  // The first failure comes within two frames, the second at about 5 s and the success at about 10
  // s. The two waits below end at about 4.93 s and 10.13 s, just before the first retry and just
  // after the second.
  engine::Settings::set("gaidPlugin", {{"failTimes", 2}});
  addServices(false, false);
  GAIDGetter::ExecuteOnGaid([this] { journal.push_back("ran"); });
  frames(2);
  EXPECT_FALSE(GAIDGetter::isGaidSet());
  EXPECT_TRUE(log.contains("###GAIDGetter: Retry in 5 seconds..."));
  advance(4.9);
  EXPECT_FALSE(GAIDGetter::isGaidSet());
  advance(5.2);
  EXPECT_TRUE(GAIDGetter::isGaidSet());
  EXPECT_EQ(log.countContaining("###GAIDGetter: Error: "), 2u);
  EXPECT_EQ(journal, std::vector<std::string>{"ran"});
}

TEST_F(GaidGetterTest, ASecondObjectWhileWaitingDoesNotAskThePluginAgain) {
  engine::Settings::set("gaidPlugin", {{"neverAnswer", true}});
  addServices(false, false);
  // The new object appears while the first is still unanswered, so the waiting state has to be
  // shared between them for the plugin to be called once.
  world().CreateGameObject("GAIDGetter")->AddComponent<GAIDGetter>();
  frames(60);
  EXPECT_EQ(log.countContaining("###GAIDGetter: Call GetGaid... name: "), 1u);
  EXPECT_TRUE(log.contains("###GAIDGetter: Already waiting..."));
  EXPECT_FALSE(GAIDGetter::isGaidSet());
}

TEST_F(GaidGetterTest, WithoutAnActivityNothingIsMarkedOutstandingAndTheNextCheckTriesAgain) {
  engine::Bridge::registerClass(platform::android::ANDROID_PLAYER_CLASS,
                                std::make_shared<platform::android::AndroidPlayer>(false));
  addServices(false, false);
  frames(1);
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "No parent activity specified"));
  // Registering under the same name replaces the player that has no activity, which the success
  // below depends on.
  engine::Bridge::registerClass(platform::android::ANDROID_PLAYER_CLASS,
                                std::make_shared<platform::android::AndroidPlayer>());
  // If the failed call had left the getter marked as waiting, no new call would be made and "ran"
  // would never be written.
  GAIDGetter::ExecuteOnGaid([this] { journal.push_back("ran"); });
  frames(2);
  EXPECT_EQ(journal, std::vector<std::string>{"ran"});
}

// Knobs of the wrong type or beyond an int warn and keep their defaults: the plugin answers at once.
TEST_F(GaidGetterTest, PluginKnobsThatDoNotReadKeepTheirDefaults) {
  // 1e300 is a valid JSON number, so it passes the type check and is caught by the range check
  // instead.
  const std::pair<nlohmann::json, const char*> cases[] = {
      {{{"failTimes", "two"}}, "Field 'failTimes' of setting \"gaidPlugin\" has the wrong type (string): ignored"},
      {{{"failTimes", 1e300}}, "Field 'failTimes' of setting \"gaidPlugin\" is out of range (1e+300): ignored"},
      {{{"neverAnswer", "yes"}}, "Field 'neverAnswer' of setting \"gaidPlugin\" has the wrong type (string): ignored"},
  };
  for (const auto& [knobs, warning] : cases) {
    restartWorld();
    log.clear();
    engine::Settings::set("gaidPlugin", knobs);
    addServices(false, false);
    frames(2);
    EXPECT_TRUE(GAIDGetter::isGaidSet()) << knobs.dump();
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, warning)) << knobs.dump();
  }
}

}  // namespace
