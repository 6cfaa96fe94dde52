/*
 * Pins down how remote texts turn into typed values, first in the parsing functions alone and then
 * through the controller's lookups. The rule tying both together is that a known key with
 * unreadable text gives zero, while only an unknown key gives the caller's default. Lookups are
 * tried after a successful fetch, before any fetch and after a failed one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "game/services/FirebaseRemoteConfigController.h"
#include "game/services/RemoteValueParsing.h"
#include "services/RemoteConfigTestFixture.h"

namespace {

using Velquiz::FirebaseRemoteConfigController;
using Velquiz::ParseRemoteInt32;
using Velquiz::ParseRemoteSingle;

struct IntCase {
  const char* text;
  int expected;
};

// White space around the number and a single sign are accepted. Anything else gives 0, including a
// number one past the limit: 2147483647 is kept, but 2147483648 becomes 0 instead of being clamped
// or wrapped.
TEST(RemoteValueParsingTest, Int32AcceptsOnlyWholeDecimalNumbers) {
  const IntCase cases[] = {
      {"42", 42},
      {" -7 ", -7},
      {"+3", 3},
      {"\t12\r\n", 12},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", 0},
      {"99999999999999999999", 0},
      {"2.5", 0},
      {"1,000", 0},
      {"1 000", 0},
      {"0x10", 0},
      {"", 0},
      {"  ", 0},
      {"-", 0},
      {"+-1", 0},
      {"12abc", 0},
      {"True", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRemoteInt32(c.text), c.expected) << '"' << c.text << '"';
}

struct SingleCase {
  const char* text;
  float expected;
};

// A comma is a decimal separator, not a thousands mark, so "1,000" is 1 and "1.000,5", with two
// separators, is 0. A digit is needed on at least one side of the separator. "1e39" is beyond the
// float range and gives 0, not infinity.
TEST(RemoteValueParsingTest, SingleTakesCommaOrPointAndAnExponent) {
  const SingleCase cases[] = {
      {"0,75", 0.75f}, {"0.75", 0.75f}, {" -1.5e2 ", -150.0f}, {"+2E-1", 0.2f}, {"5.", 5.0f},   {".5", 0.5f},
      {"7", 7.0f},     {"1,000", 1.0f}, {"1.000,5", 0.0f},     {"1 000", 0.0f}, {"1e", 0.0f},   {"e5", 0.0f},
      {".", 0.0f},     {"", 0.0f},      {"abc", 0.0f},         {"0x1p3", 0.0f}, {"1e39", 0.0f}, {"12.5f", 0.0f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ParseRemoteSingle(c.text), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(ParseRemoteSingle("-Infinity"), -std::numeric_limits<float>::infinity());
  // NaN is unequal even to itself, so it cannot go through the table's comparison.
  EXPECT_TRUE(std::isnan(ParseRemoteSingle("NaN")));
}

class RemoteConfigLookupTest : public remote_config_test::RemoteConfigWorld {
 protected:
  // Uses EXPECT because a fatal assertion returns without a value, which a function returning a
  // reference cannot do.
  FirebaseRemoteConfigController& fetched() {
    loadScene({{"_isLog", true}});
    settledAdvance(1);
    auto& remote = *FirebaseRemoteConfigController::instance();
    EXPECT_TRUE(remote.isUpdated());
    return remote;
  }
};

TEST_F(RemoteConfigLookupTest, RemoteTextsReadByType) {
  auto& remote = fetched();
  // The caller's default is 1, so the 0 shows that the text was found and failed to parse.
  EXPECT_EQ(remote.GetValue<int>("continue_per_round", 1), 0) << "\"2.5\" is no 32-bit integer";
  EXPECT_FLOAT_EQ(remote.GetValue<float>("inter_delay", 1.0f), 0.75f);
  EXPECT_FLOAT_EQ(remote.GetValue<float>("first_inter_delay", 1.0f), 12.5f);
  EXPECT_DOUBLE_EQ(remote.GetValue<double>("first_inter_delay", 1.0), 12.5);
  EXPECT_EQ(remote.GetValue<std::int64_t>("rate_dialog_delay", 1), 30);
  EXPECT_EQ(remote.GetValue<int>("rate_dialog_delay", 1), 30);
  EXPECT_FALSE(remote.GetValue<bool>("app_resume_interstitial", true));
  EXPECT_EQ(remote.GetValue("max_placement", ""), "home_banner");
  EXPECT_EQ(remote.GetValue("layout", ""), R"({"rows":[1,2]})");
  EXPECT_EQ(remote.GetValue<int>("max_placement", 5), 0) << "a known key never gives the caller's default";
  EXPECT_FLOAT_EQ(remote.GetValue<float>("max_placement", 5.0f), 0.0f);
  EXPECT_TRUE(log.contains("### [FirebaseRemote]: ### getvalue inter_delay"));
}

TEST_F(RemoteConfigLookupTest, UnknownKeysGiveTheCallersDefault) {
  auto& remote = fetched();
  // Asked with both defaults, since one answer alone could be a fixed result for unknown keys.
  EXPECT_TRUE(remote.GetValue<bool>("facebook_login_button_enable", true));
  EXPECT_FALSE(remote.GetValue<bool>("facebook_login_button_enable", false));
  EXPECT_EQ(remote.GetValue<int>("adShowCap_banner01", 999999), 999999);
  EXPECT_FLOAT_EQ(remote.GetValue<float>("notification_unknown", 2.5f), 2.5f);
  EXPECT_EQ(remote.GetValue<std::int64_t>("notification_unknown", -1), -1);
  EXPECT_DOUBLE_EQ(remote.GetValue<double>("notification_unknown", 0.5), 0.5);
  EXPECT_EQ(remote.GetValue("notification_title", "Come back"), "Come back");
}

TEST_F(RemoteConfigLookupTest, RegisteredDefaultsAnswerBeforeAnyFetch) {
  useSource(remote_config_test::fixture("absent.json"));
  loadScene({});
  auto& remote = *FirebaseRemoteConfigController::instance();
  remote.AddDefault("app_resume_interstitial", "False");
  remote.AddDefault("notification_night_from", "22");
  // Registering the key makes it known even though "abc" is no number, so the lookup below gives 0
  // and not the caller's 5.
  remote.AddDefault("notification_night_to", "abc");
  EXPECT_FALSE(remote.GetValue<bool>("app_resume_interstitial", true));
  EXPECT_EQ(remote.GetValue<int>("notification_night_from", 5), 22);
  EXPECT_EQ(remote.GetValue<int>("notification_night_to", 5), 0);
  // No frame has run yet, so the 7 is the caller's own; after a second of frames the built-in 2
  // answers instead.
  EXPECT_EQ(remote.GetValue<int>("rewarded_count_1", 7), 7) << "built-in defaults wait for the SDK";
  settledAdvance(1);
  EXPECT_EQ(remote.GetValue<int>("rewarded_count_1", 7), 2);
}

}  // namespace
