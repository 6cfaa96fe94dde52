/*
 * Feeds the controller sources that cannot give usable values and checks that one failed fetch
 * leaves the whole run on its defaults. The parameterised suite goes through the kinds of
 * breakage, from files to a loopback server, and expects the same log lines and values from each.
 * The restart suite then shows that a repaired source counts only from the next run.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/services/FirebaseRemoteConfigController.h"
#include "services/RemoteConfigTestFixture.h"
#include "support/LoopbackServer.h"

namespace {

using Velquiz::FirebaseRemoteConfigController;

// Which broken source a case uses.
enum class Broken { MissingFile, TruncatedJson, NotAnObject, NoSourceSet, ServerError, ServerGarbage, Unreachable };

class RemoteConfigFailedFetchTest : public remote_config_test::RemoteConfigWorld,
                                    public testing::WithParamInterface<Broken> {
 protected:
  void useBrokenSource(Broken broken) {
    // The body is valid JSON with a 9 in it, so a client that ignored the status would be caught:
    // the key must read 2.
    server_.get("/error", [](const httplib::Request&, httplib::Response& response) {
      response.status = 500;
      response.set_content(R"({"rewarded_count_1": "9"})", "application/json");
    });
    server_.get("/garbage", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("<html>not json</html>", "text/html");
    });
    switch (broken) {
      case Broken::MissingFile: useSource(remote_config_test::fixture("absent.json")); break;
      case Broken::TruncatedJson: useSource(remote_config_test::fixture("truncated.json")); break;
      case Broken::NotAnObject: useSource(remote_config_test::fixture("not_an_object.json")); break;
      case Broken::NoSourceSet: useSource(""); break;
      case Broken::ServerError: useSource(server_.url("/error")); break;
      case Broken::ServerGarbage: useSource(server_.url("/garbage")); break;
      case Broken::Unreachable: {
        // The address is taken while the server is up, then the server is stopped, which leaves a
        // well-formed URL with nobody listening.
        const std::string closed = server_.url("/");
        server_.stop();
        useSource(closed);
        break;
      }
    }
  }

  velquiz::test::LoopbackServer server_;
};

TEST_P(RemoteConfigFailedFetchTest, IsLoggedNotRetriedAndLeavesTheDefaultsInForce) {
  useBrokenSource(GetParam());
  loadScene({{"_isLog", true}});
  auto& remote = *FirebaseRemoteConfigController::instance();
  remote.AddDefault("continue_per_round", "1");
  int updates = 0;
  int queued = 0;
  remote.onUpdated().subscribe([&] { ++updates; });
  remote.ExecuteWhenInited([&] { ++queued; });

  // Thirty simulated seconds leave room for a retry to show up in the fetch count.
  settledAdvance(30);
  EXPECT_TRUE(log.contains("### [FirebaseRemote]: Fetch encountered an error."));
  EXPECT_TRUE(log.contains("### [FirebaseRemote]: Fetch failed for unknown reason"));
  EXPECT_FALSE(log.contains("### [FirebaseRemote]: Data loaded!"));
  EXPECT_EQ(backend().desktopRemoteConfig().fetchCount(), 1);
  EXPECT_FALSE(remote.isUpdated());
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(queued, 0);
  // Three levels of fallback: the built-in default gives 2, the one registered above gives 1, and
  // a key nobody registered gives the caller's "none".
  EXPECT_EQ(remote.GetValue<int>("rewarded_count_1", 0), 2);
  EXPECT_EQ(remote.GetValue<int>("continue_per_round", 0), 1);
  EXPECT_EQ(remote.GetValue("max_placement", "none"), "none");
}

INSTANTIATE_TEST_SUITE_P(Sources, RemoteConfigFailedFetchTest,
                         testing::Values(Broken::MissingFile, Broken::TruncatedJson, Broken::NotAnObject,
                                         Broken::NoSourceSet, Broken::ServerError, Broken::ServerGarbage,
                                         Broken::Unreachable));

class RemoteConfigRestartTest : public remote_config_test::RemoteConfigWorld {};

TEST_F(RemoteConfigRestartTest, ARunThatFailedToFetchStaysOnDefaultsUntilTheNextRun) {
  useSource(remote_config_test::fixture("absent.json"));
  loadScene({});
  settledAdvance(5);
  ASSERT_FALSE(FirebaseRemoteConfigController::instance()->isUpdated());

  // The good source arrives in mid-run; the controller must not fetch again, so the value stays at
  // the built-in 2.
  useSource(remote_config_test::fixture("remote_values.json"));
  settledAdvance(30);
  EXPECT_FALSE(FirebaseRemoteConfigController::instance()->isUpdated());
  EXPECT_EQ(FirebaseRemoteConfigController::instance()->GetValue<int>("rewarded_count_1", 0), 2);

  // The source setting is kept across the restart, so the new run reads the good file and gets 5.
  // The new world is empty, hence the second loadScene().
  restartRun();
  loadScene({});
  settledAdvance(1);
  auto& remote = *FirebaseRemoteConfigController::instance();
  EXPECT_TRUE(remote.isUpdated());
  EXPECT_EQ(remote.GetValue<int>("rewarded_count_1", 0), 5);
}

}  // namespace
