/*
 * Runs a request's timeout through several values of one setting: positive numbers are taken over,
 * while an unset, zero, negative or text value leaves the caller's 2.5 fallback.
 */
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/settings/Settings.h"

namespace engine {
namespace {

TEST(WebRequestTimeoutTest, ASettingCannotTakeARequestsLimitAway) {
  struct Case {
    nlohmann::json value;  // null: the key is not set
    double timeout;
  };
  const Case cases[] = {{nullptr, 2.5}, {0.75, 0.75}, {4, 4.0}, {0, 2.5}, {-1, 2.5}, {"soon", 2.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    Settings::reset();
    if (!c.value.is_null()) Settings::set("someTimeout", c.value);
    auto request = WebRequest::Get("http://127.0.0.1/");
    request.setTimeoutFromSetting("someTimeout", 2.5);
    EXPECT_EQ(request.timeout, c.timeout);
  }
  // Settings are shared static state, so the last case's value must not stay behind for later
  // tests.
  Settings::reset();
}

}  // namespace
}  // namespace engine
