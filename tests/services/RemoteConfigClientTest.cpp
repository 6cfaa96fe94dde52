/*
 * Checks the desktop remote config client from the text of a single value up to whole fetches. The
 * first two tests call the value conversions and the parser directly. The others go through the
 * backend's client, where a fetch brings values in, ActivateAsync puts them in force, and GetValue
 * falls back to the defaults and then to a static value. Fetches end on the SDK's thread, so a
 * test waits for the task before it looks at the outcome.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/firebase/ConfigValue.h"
#include "platform/firebase/RemoteValuesSource.h"
#include "services/RemoteConfigTestFixture.h"

namespace {

namespace fb = platform::firebase;

// A text that does not fit the asked type gives 0 or false instead of an error. The whole text
// must be an integer for LongValue, so "2.5" and "1e3" give 0 there but 2.5 and 1000 as doubles,
// while spaces around " -7 " are ignored. BooleanValue is not a test for nonzero: "1" is true,
// "42" is false.
TEST(RemoteConfigClientValueTest, TheSdksOwnConversions) {
  struct Case {
    const char* text;
    std::int64_t asLong;
    double asDouble;
    bool asBool;
  };
  const Case cases[] = {
      {"42", 42, 42.0, false},   {" -7 ", -7, -7.0, false}, {"2.5", 0, 2.5, false}, {"1", 1, 1.0, true},
      {"True", 0, 0.0, true},    {"yes", 0, 0.0, true},     {"on", 0, 0.0, true},   {"false", 0, 0.0, false},
      {"1e3", 0, 1000.0, false}, {"inf", 0, 0.0, false},    {"", 0, 0.0, false},    {"0,5", 0, 0.0, false},
  };
  for (const auto& c : cases) {
    const fb::ConfigValue value(c.text, fb::ValueSource::RemoteValue);
    EXPECT_EQ(value.LongValue(), c.asLong) << c.text;
    EXPECT_DOUBLE_EQ(value.DoubleValue(), c.asDouble) << c.text;
    EXPECT_EQ(value.BooleanValue(), c.asBool) << c.text;
  }
}

// Values of any JSON type end up as text: true becomes "True" with a capital, null becomes "null",
// and an array is written again as compact JSON, without the space after its comma. A top level
// that is not an object, a cut-off text and an empty one are refused.
TEST(RemoteConfigClientValueTest, ParsesAFlatObjectIntoTexts) {
  const auto read = fb::ParseRemoteValues(R"({"a": "x", "b": 2.5, "c": 3, "d": true, "e": null, "f": [1, "2"]})");
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.values, (fb::RemoteValues{
                             {"a", "x"}, {"b", "2.5"}, {"c", "3"}, {"d", "True"}, {"e", "null"}, {"f", R"([1,"2"])"}}));
  EXPECT_FALSE(fb::ParseRemoteValues("[1]").ok);
  EXPECT_FALSE(fb::ParseRemoteValues("{").ok);
  EXPECT_FALSE(fb::ParseRemoteValues("").ok);
}

class RemoteConfigClientTest : public remote_config_test::RemoteConfigWorld {};

TEST_F(RemoteConfigClientTest, FetchedValuesTakeEffectOnlyWhenActivated) {
  auto& client = backend().desktopRemoteConfig();
  EXPECT_EQ(client.Info().lastFetchStatus, fb::LastFetchStatus::Pending);
  client.SetDefaultsAsync({{"rewarded_count_1", std::string("2")}, {"isPartOfBonusExperiment", false}});

  // The second of slack lets a fetchTime pass that was rounded down to whole seconds.
  const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
  auto fetch = client.FetchAsync(std::chrono::seconds(0));
  ASSERT_TRUE(fetch.waitFor(std::chrono::seconds(10)));
  EXPECT_EQ(fetch.status(), fb::TaskStatus::Completed);
  EXPECT_EQ(client.Info().lastFetchStatus, fb::LastFetchStatus::Success);
  EXPECT_GE(client.Info().fetchTime, before);
  // The fetch has succeeded, yet the default still answers: fetched values are set aside until
  // activation.
  EXPECT_EQ(client.GetValue("rewarded_count_1").StringValue(), "2");
  EXPECT_EQ(client.GetValue("rewarded_count_1").Source(), fb::ValueSource::DefaultValue);
  EXPECT_FALSE(client.Keys().contains("max_placement"));

  EXPECT_TRUE(client.ActivateAsync().Result());
  EXPECT_EQ(client.GetValue("rewarded_count_1").StringValue(), "5");
  EXPECT_EQ(client.GetValue("rewarded_count_1").Source(), fb::ValueSource::RemoteValue);
  EXPECT_EQ(client.GetValue("isPartOfBonusExperiment").StringValue(), "False");
  EXPECT_TRUE(client.Keys().contains("max_placement"));
  EXPECT_EQ(client.GetValue("nothing").Source(), fb::ValueSource::StaticValue);
  // The first activation used up the fetched values, so a second one without a new fetch reports
  // false.
  EXPECT_FALSE(client.ActivateAsync().Result()) << "nothing new to activate";
}

TEST_F(RemoteConfigClientTest, AFailedFetchFaultsAndKeepsTheActiveValues) {
  auto& client = backend().desktopRemoteConfig();
  // Puts a good set of values in force first, so that there is something for the failed fetch to
  // leave untouched.
  ASSERT_TRUE(client.FetchAsync(std::chrono::seconds(0)).waitFor(std::chrono::seconds(10)));
  client.ActivateAsync();

  useSource(remote_config_test::fixture("truncated.json"));
  auto fetch = client.FetchAsync(std::chrono::seconds(0));
  // True means that the task has ended, not that it succeeded; a faulted task passes here too, and
  // the status tells them apart.
  ASSERT_TRUE(fetch.waitFor(std::chrono::seconds(10)));
  EXPECT_EQ(fetch.status(), fb::TaskStatus::Faulted);
  EXPECT_EQ(client.Info().lastFetchStatus, fb::LastFetchStatus::Failure);
  EXPECT_EQ(client.Info().lastFetchFailureReason, fb::FetchFailureReason::Error);
  EXPECT_EQ(client.GetValue("rewarded_count_1").StringValue(), "5");
  // The failed fetch left nothing behind that could be activated.
  EXPECT_FALSE(client.ActivateAsync().Result());
}

TEST_F(RemoteConfigClientTest, ContinuationsRunOnTheSdkThread) {
  auto& client = backend().desktopRemoteConfig();
  auto fetch = client.FetchAsync(std::chrono::seconds(0));
  ASSERT_TRUE(fetch.waitFor(std::chrono::seconds(10)));
  // Attached after the end: still handed to the SDK's thread, not run on the caller's.
  // Owned with the continuation: should the wait give up, the SDK thread may still run it.
  auto onSdkThread = std::make_shared<std::atomic<bool>>(false);
  auto after =
      fetch.ContinueWith([this, onSdkThread](const fb::Task<>&) { *onSdkThread = backend().thread().isCurrent(); });
  // Waits for the continuation's own task, so the flag has been written by the time it is read.
  ASSERT_TRUE(after.waitFor(std::chrono::seconds(10)));
  EXPECT_TRUE(*onSdkThread);
}

}  // namespace
