/*
 * Checks how the controller translates the end of a fetch into log lines, the updated flag and
 * activation. A scripted backend replaces the desktop one, so the task's status and the fetch info
 * can be combined freely and no SDK thread or timing is involved. The scripted backend must be
 * installed before the initializer and controller are created; the test then advances one second
 * and compares what was logged after the fetch began.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "game/services/FirebaseRemoteConfigController.h"
#include "platform/firebase/Backend.h"
#include "support/HeadlessWorld.h"

namespace {

namespace fb = platform::firebase;
using namespace std::chrono_literals;
using Velquiz::FirebaseRemoteConfigController;

// Fixed times let the expected lines be written out in full, such as 2024-05-01T12:34:56Z.
const fb::SystemTime kFetchTime = std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} + 12h + 34min + 56s;
const fb::SystemTime kThrottledUntil = std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} + 13h;

// The task's end and the reported status are separate inputs: the first selects the opening line,
// the other two the detail that follows.
struct Outcome {
  fb::TaskStatus task;
  fb::LastFetchStatus status;
  fb::FetchFailureReason reason;
};

// A client whose fetch ends as scripted, at once, on the caller's thread.
class ScriptedRemoteConfig final : public fb::RemoteConfig {
 public:
  explicit ScriptedRemoteConfig(Outcome outcome) : outcome_(outcome) {}

  // The defaults are kept so that Keys() can report them, and the task is already complete when
  // returned.
  fb::Task<> SetDefaultsAsync(fb::ConfigDefaults defaults) override {
    defaults_ = std::move(defaults);
    return done();
  }
  fb::Task<> FetchAsync(std::chrono::seconds) override {
    // The source is settled before its task is handed out, so the controller receives a fetch that
    // has already ended.
    fb::TaskCompletionSource<> source;
    if (outcome_.task == fb::TaskStatus::Completed) source.SetResult({});
    if (outcome_.task == fb::TaskStatus::Faulted) source.SetException("scripted");
    if (outcome_.task == fb::TaskStatus::Cancelled) source.SetCanceled();
    return source.task();
  }
  fb::Task<bool> ActivateAsync() override {
    // Counted so the test can tell that a failed or cancelled fetch was not followed by an
    // activation.
    ++activations;
    fb::TaskCompletionSource<bool> source;
    source.SetResult(true);
    return source.task();
  }
  // Both times are reported for each outcome; which of them reaches the log depends on the status
  // and reason.
  fb::ConfigInfo Info() const override { return {kFetchTime, kThrottledUntil, outcome_.status, outcome_.reason}; }
  std::set<std::string, std::less<>> Keys() const override {
    std::set<std::string, std::less<>> keys;
    for (const auto& [key, value] : defaults_) keys.insert(key);
    return keys;
  }
  // Values play no part in these cases, so an empty one is enough.
  fb::ConfigValue GetValue(std::string_view) const override { return {}; }

  int activations = 0;

 private:
  static fb::Task<> done() {
    fb::TaskCompletionSource<> source;
    source.SetResult({});
    return source.task();
  }
  Outcome outcome_;
  fb::ConfigDefaults defaults_;
};

class ScriptedBackend final : public fb::Backend {
 public:
  explicit ScriptedBackend(Outcome outcome) : config(outcome) {}
  // Reports the dependencies as available at once; otherwise the controller would not get as far
  // as fetching.
  fb::Task<fb::DependencyStatus> CheckAndFixDependenciesAsync() override {
    fb::TaskCompletionSource<fb::DependencyStatus> source;
    source.SetResult(fb::DependencyStatus::Available);
    return source.task();
  }
  fb::RemoteConfig& remoteConfig() override { return config; }
  ScriptedRemoteConfig config;
};

struct OutcomeCase {
  Outcome outcome;
  std::vector<std::string> lines;
  bool updated;
};

// Built on the plain headless world because RemoteConfigWorld would install a desktop backend of
// its own.
class RemoteConfigFetchOutcomeTest : public testing_support::HeadlessWorldTest,
                                     public testing::WithParamInterface<OutcomeCase> {};

TEST_P(RemoteConfigFetchOutcomeTest, LogsTheOutcomeAndUpdatesOnlyOnSuccess) {
  const auto& param = GetParam();
  auto backend = std::make_unique<ScriptedBackend>(param.outcome);
  // Taken before the move. Only the owning pointer changes hands, so the reference stays good
  // while the backend is installed.
  auto& config = backend->config;
  fb::Backend::install(std::move(backend));
  world().CreateGameObject("FirebaseInitializer")->AddComponent<Velquiz::FirebaseInitializer>();
  auto remote =
      world().CreateGameObject("FirebaseRemoteConfigController")->AddComponent<FirebaseRemoteConfigController>();
  // The outcome lines need the log switch, so it goes on before the first frame.
  remote->setIsLog(true);
  advance(1);

  const std::string prefix = "### [FirebaseRemote]: ";
  std::vector<std::string> lines;
  // Setup lines are the same for all outcomes, so collecting starts behind the "Fetching data..."
  // line.
  bool afterFetch = false;
  for (const auto& message : log.messages()) {
    if (!message.starts_with(prefix)) continue;
    const auto line = message.substr(prefix.size());
    // Testing the flag before setting it keeps the "Fetching data..." line itself out.
    // "CallOnFetched" is dropped because it is not specific to an outcome.
    if (afterFetch && line != "CallOnFetched") lines.push_back(line);
    if (line == "Fetching data...") afterFetch = true;
  }
  EXPECT_EQ(lines, param.lines);
  EXPECT_EQ(remote->isUpdated(), param.updated);
  // The config object belongs to the installed backend, so this read relies on that backend still
  // being in place.
  EXPECT_EQ(config.activations, param.updated ? 1 : 0);
}

using fb::FetchFailureReason;
using fb::LastFetchStatus;
using fb::TaskStatus;

// A failure logs a general line and then a detail chosen by reason: Throttled gives the end time
// 13:00:00Z, Error gives "unknown reason", and Invalid gives no second line. A cancelled task
// whose status is still Pending logs both facts.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RemoteConfigFetchOutcomeTest,
    testing::Values(OutcomeCase{{TaskStatus::Completed, LastFetchStatus::Success, FetchFailureReason::Invalid},
                                {"Fetch completed successfully!",
                                 "Remote data loaded and ready (last fetch time 2024-05-01T12:34:56Z).",
                                 "Data loaded!"},
                                true},
                    OutcomeCase{{TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled},
                                {"Fetch encountered an error.", "Fetch throttled until 2024-05-01T13:00:00Z"},
                                false},
                    OutcomeCase{{TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error},
                                {"Fetch encountered an error.", "Fetch failed for unknown reason"},
                                false},
                    OutcomeCase{{TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Invalid},
                                {"Fetch encountered an error."},
                                false},
                    OutcomeCase{{TaskStatus::Cancelled, LastFetchStatus::Pending, FetchFailureReason::Invalid},
                                {"Fetch canceled.", "Latest Fetch call still pending."},
                                false}));

}  // namespace
