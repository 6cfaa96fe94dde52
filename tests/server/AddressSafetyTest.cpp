/*
 * Checks the text helpers that put outside values into request addresses and log lines: escaping,
 * the full VPN check address built with it, and the shortening of secrets.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/LogRedaction.h"
#include "engine/device/DeviceInfo.h"
#include "engine/net/UrlEscape.h"
#include "engine/settings/Settings.h"
#include "game/services/VpnCheckerController.h"

namespace {

TEST(AddressSafetyTest, OutsideValuesCannotReshapeAnAddress) {
  struct Case {
    std::string value, escaped;
  };
  const Case cases[] = {
      {"38400000-8cf0-11bd-b23e-10b96e40000d", "38400000-8cf0-11bd-b23e-10b96e40000d"},
      {"a&gaid=b", "a%26gaid%3Db"},
      {"x y/z?#", "x%20y%2Fz%3F%23"},
      {"\u00e9~_.", "%C3%A9~_."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::EscapeURL(c.value), c.escaped) << c.value;
}

TEST(AddressSafetyTest, TheVpnCheckAddressEscapesThePackageAndTheIdentifier) {
  engine::Settings::set("vpnServerHost", "https://relay.test");
  engine::DeviceInfo::setPackageIdentifier("com.velquiz.game&x=1");
  EXPECT_EQ(Velquiz::VpnCheckerController::BuildRequestUri("id&package=other"),
            "https://relay.test/c/s?package=com.velquiz.game%26x%3D1&gaid=id%26package%3Dother");
  // Settings and device overrides are shared by the whole process, so they are put back for later
  // tests. The check above is an EXPECT, which lets these lines run even when it fails.
  engine::DeviceInfo::resetOverrides();
  engine::Settings::reset();
}

TEST(AddressSafetyTest, ALogLineShowsAtMostAShortPrefixOfASecret) {
  // The prefix shrinks with the value: 8 of 24 characters here, 2 of 4 next, and none for an empty
  // one.
  EXPECT_EQ(engine::ShortForLog("ABCDEF0123456789-SESSION"), "ABCDEF01...");
  EXPECT_EQ(engine::ShortForLog("abcd"), "ab...");
  EXPECT_EQ(engine::ShortForLog(""), "...");
}

}  // namespace
