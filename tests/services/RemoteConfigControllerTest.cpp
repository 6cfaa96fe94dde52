/*
 * Drives the remote config controller in a headless world whose desktop backend takes its values
 * from a fixture file or from a loopback web server. A test loads a scene, steps frames, then
 * checks values, fetch counts or the controller's log lines. The order of effects is seen through
 * one shared journal that the scene's receiver, a subscriber and queued callbacks append to. Tests
 * that need another source choose it before loading the scene, and use plain frames where work has
 * to overlap the SDK thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "game/services/FirebaseRemoteConfigController.h"
#include "services/RemoteConfigTestFixture.h"
#include "support/LoopbackServer.h"

namespace {

using Velquiz::FirebaseRemoteConfigController;

// At file scope because the scene creates the receiver from its registered type name, so a test
// can't hand it a reference. It has no lock: appends must not run alongside another thread's
// access.
std::vector<std::string> journal;

// Receives the scene actions' send-message calls.
class RemoteActionReceiver : public engine::Component {
 protected:
  void Awake() override {
    setMessageHandler("OnExperiment",
                      [](std::string_view argument) { journal.push_back("action:" + std::string(argument)); });
  }
};
ENGINE_REGISTER_COMPONENT(RemoteActionReceiver, "RemoteActionReceiver")

const std::string kPrefix = "### [FirebaseRemote]: ";

nlohmann::json loggingControllerFields() {
  // With the default source the remote ads_experiment is B, so the first action matches although
  // the scene's default is A. The second one checks for home and is there to mismatch, so
  // "action:placement" must not turn up in the journal.
  return {{"_isLog", true},
          {"defaultData", {{{"key", "ads_experiment"}, {"value", "A"}}, {{"key", "rewarded_count_1"}, {"value", "7"}}}},
          {"onUpdatedAct",
           {{{"key", "ads_experiment"},
             {"valueCheck", "B"},
             {"action", {{{"target", "Receiver"}, {"operation", "OnExperiment"}, {"argument", "B"}}}}},
            {{"key", "max_placement"},
             {"valueCheck", "home"},
             {"action", {{{"target", "Receiver"}, {"operation", "OnExperiment"}, {"argument", "placement"}}}}}}}};
}

nlohmann::json receiverObject() {
  return nlohmann::json::array({{{"name", "Receiver"}, {"components", {{{"type", "RemoteActionReceiver"}}}}}});
}

class RemoteConfigControllerTest : public remote_config_test::RemoteConfigWorld {
 protected:
  RemoteConfigControllerTest() { journal.clear(); }

  FirebaseRemoteConfigController& controller() { return *FirebaseRemoteConfigController::instance(); }

  // The controller's own lines, prefix removed, in the order written.
  std::vector<std::string> controllerLines() const {
    std::vector<std::string> lines;
    for (const auto& message : log.messages())
      if (message.starts_with(kPrefix)) lines.push_back(message.substr(kPrefix.size()));
    return lines;
  }
};

TEST_F(RemoteConfigControllerTest, FetchesOnceTheSdkIsUsableThenRunsActionsSubscribersAndQueuedWorkInOrder) {
  loadScene(loggingControllerFields(), receiverObject());
  auto& remote = controller();
  int updates = 0;
  remote.onUpdated().subscribe([&] {
    ++updates;
    journal.push_back("onUpdated");
  });
  remote.ExecuteWhenInited([] { journal.push_back("queued 1"); });
  // An empty callback is accepted and leaves no trace: the two around it still run, in the order
  // queued.
  remote.ExecuteWhenInited(nullptr);
  remote.ExecuteWhenInited([] { journal.push_back("queued 2"); });

  // The flag is set on the SDK thread, so it is checked a frame before the effects, which are
  // looked for after the fourth frame.
  settledFrames(3);
  EXPECT_TRUE(remote.isUpdated()) << "updated on the SDK thread as soon as the fetch ended";
  settledFrames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"action:B", "onUpdated", "queued 1", "queued 2"}));
  // No frame runs before the check, so once the update is done a callback must run inside the
  // call.
  remote.ExecuteWhenInited([] { journal.push_back("after update"); });
  EXPECT_EQ(journal.back(), "after update");

  settledAdvance(5);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(backend().desktopRemoteConfig().fetchCount(), 1);

  const auto lines = controllerLines();
  const std::vector<std::string> start(lines.begin(), lines.begin() + 9);
  ASSERT_GE(lines.size(), 13u);
  EXPECT_EQ(start,
            (std::vector<std::string>{"InitializeFirebase", "Add Def ads_experiment A", "Add Def rewarded_count_1 7",
                                      "RemoteConfig configured and ready!", "Fetching data...",
                                      "Fetch completed successfully!", lines[6], "Data loaded!", "CallOnFetched"}));
  // This line holds the fetch time, so the list above compares it with itself and its form is
  // matched here.
  EXPECT_TRUE(std::regex_match(lines[6], std::regex(R"(Remote data loaded and ready \(last fetch time )"
                                                    R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\)\.)")))
      << lines[6];
  EXPECT_EQ(lines[9], "### getvalue ads_experiment");
  EXPECT_EQ(lines[10], "event ads_experiment is triggered! Value OK!");
  EXPECT_EQ(lines[11], "### getvalue max_placement");
  EXPECT_EQ(lines[12], "event max_placement is NOT triggered! Value mismatch");

  // Remote values win over every default once activated.
  EXPECT_EQ(remote.GetValue<int>("rewarded_count_1", 0), 5);
  EXPECT_EQ(remote.GetValue("ads_experiment", ""), "B");
  EXPECT_EQ(remote.GetValue("sessionLenghtToInvokeBonusMessage", ""), "10");
}

TEST_F(RemoteConfigControllerTest, FirstRegistrationWinsWhoeverMadeIt) {
  // No remote value covers the defaults with this source, so the results below show which
  // registration won.
  useSource(remote_config_test::fixture("absent.json"));
  loadScene({{"defaultData",
              {{{"key", "rewarded_count_1"}, {"value", "7"}}, {{"key", "continue_per_round"}, {"value", "3"}}}}});
  auto& remote = controller();
  // Controllers register as they start, before the SDK is usable...
  remote.AddDefault("rewarded_count_1", "4");
  remote.AddDefault("rate_dialog_delay", "30");
  remote.AddDefault("rate_dialog_delay", "60");
  // 30 came first, so 60 is ignored; the value can be read before any frame has run.
  EXPECT_EQ(remote.GetValue<int>("rate_dialog_delay", 0), 30);

  settledAdvance(1);
  // ...and the scene's defaults and the built-in ones only fill the keys nobody took.
  EXPECT_EQ(remote.GetValue<int>("rewarded_count_1", 0), 4);
  EXPECT_EQ(remote.GetValue<int>("continue_per_round", 0), 3);
  EXPECT_EQ(remote.GetValue<int>("sessionLenghtToInvokeBonusMessage", 0), 10);
  EXPECT_FALSE(remote.GetValue<bool>("isPartOfBonusExperiment", true));
  EXPECT_EQ(remote.GetValue("isPartOfBonusExperiment", ""), "False");
  remote.AddDefault("continue_per_round", "9");
  EXPECT_EQ(remote.GetValue<int>("continue_per_round", 0), 3);
}

TEST_F(RemoteConfigControllerTest, RegistrationsRacingTheSdkThreadAreAllKept) {
  // Three groups of keys: scene_ comes from the scene, main_ from this thread and shared_ from
  // both, so the two threads also meet on the same names.
  nlohmann::json sceneDefaults = nlohmann::json::array();
  for (int i = 0; i < 100; ++i) sceneDefaults.push_back({{"key", "scene_" + std::to_string(i)}, {"value", "s"}});
  for (int i = 0; i < 100; ++i) sceneDefaults.push_back({{"key", "shared_" + std::to_string(i)}, {"value", "s"}});
  loadScene({{"defaultData", sceneDefaults}});
  auto& remote = controller();
  // Plain frames, as settledFrames would wait until the SDK thread is done and the two loops would
  // no longer overlap.
  frames(3);  // the SDK thread is now registering the scene's defaults
  for (int i = 0; i < 100; ++i) {
    remote.AddDefault("main_" + std::to_string(i), "m");
    remote.AddDefault("shared_" + std::to_string(i), "m");
  }
  ASSERT_TRUE(backend().waitIdle());
  settledFrames(1);
  // Just the keys are compared: which thread's value a shared_ key keeps depends on timing.
  const auto keys = backend().remoteConfig().Keys();
  for (const char* prefix : {"scene_", "main_", "shared_"})
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(keys.contains(prefix + std::to_string(i))) << prefix << i;
  EXPECT_TRUE(keys.contains("rewarded_count_1"));
}

TEST_F(RemoteConfigControllerTest, WithoutTheLogSwitchOnlyTheAlwaysWrittenLinesAppear) {
  loadScene({{"_isLog", false}, {"defaultData", {{{"key", "ads_experiment"}, {"value", "A"}}}}});
  settledAdvance(1);
  ASSERT_TRUE(controller().isUpdated());
  controller().GetValue<int>("rewarded_count_1", 0);
  controller().DisplayData();
  const auto lines = controllerLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("Remote data loaded and ready (last fetch time "));
}

TEST_F(RemoteConfigControllerTest, OneFetchPerRun) {
  loadScene({{"_isLog", true}});
  settledAdvance(1);
  ASSERT_TRUE(controller().isUpdated());
  // A second request gets a task that completes without another fetch, so both the backend's count
  // and the log stay at one.
  auto again = controller().FetchDataAsync();
  settledAdvance(1);
  EXPECT_TRUE(again.IsCompleted());
  EXPECT_EQ(backend().desktopRemoteConfig().fetchCount(), 1);
  EXPECT_EQ(log.countContaining("Fetching data..."), 1u);
}

TEST_F(RemoteConfigControllerTest, FetchesFromAWebAddress) {
  std::atomic<int> requests{0};  // before the server: its threads end before this goes
  velquiz::test::LoopbackServer server;
  server.get("/remote/values", [&](const httplib::Request&, httplib::Response& response) {
    ++requests;
    response.set_content(R"({"continue_per_round": "3", "max_placement": "home"})", "application/json");
  });
  useSource(server.url("/remote/values"));
  loadScene({{"_isLog", true}});
  settledAdvance(1);
  ASSERT_TRUE(controller().isUpdated());
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(controller().GetValue<int>("continue_per_round", 0), 3);
  EXPECT_EQ(controller().GetValue("max_placement", ""), "home");
}

TEST_F(RemoteConfigControllerTest, TearingDownDuringAFetchCancelsItInsteadOfWaitingForTheServer) {
  std::promise<void> arrived;  // before the server: its threads end before this goes
  // A promise can be set once; a second request would make set_value throw.
  std::once_flag arrivedOnce;
  velquiz::test::LoopbackServer server;
  server.get("/slow", [&](const httplib::Request&, httplib::Response& response) {
    std::call_once(arrivedOnce, [&] { arrived.set_value(); });
    server.holdUntilReleased();
    response.set_content("{}", "application/json");
  });
  useSource(server.url("/slow"));
  // Raised so that the timeout can't be what ends the held transfer.
  engine::Settings::set(platform::firebase::DesktopRemoteConfig::TIMEOUT_SETTING, 600);
  loadScene({{"_isLog", true}});
  // settledFrames would wait for the SDK thread, which is stuck in the held request.
  frames(4);
  // The teardown must not start before the request has reached the server, or no running transfer
  // would be canceled.
  ASSERT_EQ(arrived.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

  restartRun();  // joins the SDK thread: the transfer must give up rather than wait
  EXPECT_TRUE(log.contains(kPrefix + "Fetch canceled."));
  EXPECT_FALSE(log.contains(kPrefix + "Data loaded!"));
  // Released after the checks, so the server's answer can't have ended the fetch.
  server.release();
}

}  // namespace
