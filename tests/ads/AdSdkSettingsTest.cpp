/*
 * Checks how AdSdkSettings::Apply treats JSON values at and beyond the limits of the fields they
 * go to. Refused input must return false with an exact error text; accepted input must arrive in
 * the settings unchanged.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/ads/AdSdkSettings.h"

namespace {

using platform::ads::AdSdkSettings;

// Numbers no knob can hold refuse the settings, naming the key, and never reach a conversion
// the language leaves undefined.
TEST(AdSdkSettingsTest, NumbersBeyondAKnobsTypeAreRefusedByName) {
  struct Case {
    const char* json;
    const char* error;
  };
  // 3e9 and 3000000000 are the same number above INT32_MAX (2147483647), but the parser makes the
  // first a float and the second an integer, so both paths are covered and the messages differ by
  // ".0". The last two rows test a wrong type instead of a range.
  const Case cases[] = {
      {R"({"errorCode":3e9})", "Field 'errorCode' of the ad SDK settings is out of range (3000000000.0)"},
      {R"({"errorCode":3000000000})", "Field 'errorCode' of the ad SDK settings is out of range (3000000000)"},
      {R"({"showErrorCode":1e300})", "Field 'showErrorCode' of the ad SDK settings is out of range (1e+300)"},
      {R"({"seed":-1})", "Field 'seed' of the ad SDK settings is out of range (-1)"},
      {R"({"seed":1e300})", "Field 'seed' of the ad SDK settings is out of range (1e+300)"},
      {R"({"failFirst":{"unit":1e300}})", "Field 'unit' of the ad SDK settings is out of range (1e+300)"},
      {R"({"initDelay":1e300})", "Field 'initDelay' of the ad SDK settings is out of range (1e+300)"},
      {R"({"viewer":{"closeAfter":1e300}})", "Field 'closeAfter' of the ad SDK settings is out of range (1e+300)"},
      {R"({"initialises":1})", "Field 'initialises' of the ad SDK settings has the wrong type (number)"},
      {R"({"failFirst":[1]})", "failFirst: expected an object"},
  };
  for (const auto& c : cases) {
    // Fresh for each row, so no value or error text carries over from the row before.
    AdSdkSettings settings;
    std::string error;
    EXPECT_FALSE(AdSdkSettings::Apply(nlohmann::json::parse(c.json), settings, error)) << c.json;
    EXPECT_EQ(error, c.error) << c.json;
  }
}

// The seed is UINT64_MAX and the error code INT32_MIN, the very ends of their ranges, which must
// still be accepted.
TEST(AdSdkSettingsTest, NumbersWithinRangeAreTaken) {
  AdSdkSettings settings;
  std::string error;
  ASSERT_TRUE(AdSdkSettings::Apply(
      nlohmann::json::parse(
          R"({"seed":18446744073709551615,"errorCode":-2147483648,"failFirst":{"a":2},"fillRate":0.5,"viewer":{"closeAfter":2}})"),
      settings, error))
      << error;
  EXPECT_EQ(settings.seed, UINT64_MAX);
  EXPECT_EQ(settings.errorCode, INT32_MIN);
  EXPECT_EQ(settings.failFirst.at("a"), 2);
  EXPECT_EQ(settings.fillRate, 0.5);
  // The JSON gives closeAfter under "viewer"; here it is read back from the rewarded viewer.
  EXPECT_EQ(settings.rewardedViewer.closeAfter, 2.0f);
}

}  // namespace
