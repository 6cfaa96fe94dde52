/*
 * Answers the social SDK calls on the desktop: app events become lines of the analytics log, and a
 * login ends in one LoginResult that report hands to the caller's callback. Init must come first,
 * since events and activations made before it are dropped with a warning and a login fails at
 * once. An activation made after Init but before automatic events are enabled is remembered and
 * logged later. The login answer is shared by the whole process and read at each login, where it
 * decides between an immediate result and a popup.
 */
#include "platform/social/DesktopSocialSdk.h"

#include "engine/session/Session.h"

#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/LogEscape.h"
#include "platform/analytics/AnalyticsLog.h"
#include "platform/nativepopups/NativePopups.h"
#include "platform/social/AppEventsLog.h"

namespace platform::social {
namespace {

const std::string kLogPrefix = "Social: ";

// The static is built on the first call, so code that sets the answer during static initialisation
// still finds it constructed. Being atomic, it may be set and read from different threads.
std::atomic<LoginAnswer>& answerSetting() {
  static std::atomic<LoginAnswer> answer{LoginAnswer::Dialog};
  return answer;
}

// 32 random bytes in hex, from the system's generator, never from the game's seeded one.
std::string randomHex(std::size_t bytes) {
  std::random_device device;
  std::string out;
  // Two hex digits and the terminating null; the text is twice as long as the byte count, 64
  // characters for 32 bytes.
  char pair[3];
  for (std::size_t i = 0; i < bytes; ++i) {
    // The mask keeps the low byte: 0x1A2B3C0F gives "0f", while the whole value would be cut by
    // the buffer to "1a".
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned>(device() & 0xFF));
    out += pair;
  }
  return out;
}

// A token decides first, then the cancelled flag; a result with neither counts as failed. The log
// line is written before the callback, so it precedes whatever the callback logs.
void report(const std::function<void(const LoginResult&)>& callback, const LoginResult& result) {
  if (result.accessToken) {
    engine::Log::log(kLogPrefix + "login succeeded");
  } else if (result.cancelled) {
    engine::Log::log(kLogPrefix + "login cancelled");
  } else {
    engine::Log::log(kLogPrefix + "login failed: " + engine::OutsideTextForLog(result.error));
  }
  if (callback) callback(result);
}

}  // namespace

// The match is exact and case-sensitive, so "OK" gives nullopt. So does "dialog": that answer has
// no text form.
std::optional<LoginAnswer> ParseLoginAnswer(std::string_view text) {
  if (text == "ok") return LoginAnswer::Ok;
  if (text == "cancel") return LoginAnswer::Cancel;
  if (text == "fail") return LoginAnswer::Fail;
  return std::nullopt;
}

void DesktopSocialSdk::setLoginAnswer(LoginAnswer answer) { answerSetting() = answer; }

LoginAnswer DesktopSocialSdk::loginAnswer() { return answerSetting(); }

void DesktopSocialSdk::Init(std::function<void()> onInitComplete) {
  if (!initialized_) {
    initialized_ = true;
    engine::Log::log(kLogPrefix + "initialised");
  }
  // Runs before Init returns, and also on a repeated Init, so a later caller still gets its
  // completion.
  if (onInitComplete) onInitComplete();
}

void DesktopSocialSdk::ActivateApp() {
  if (!initialized_) {
    engine::Log::warning(kLogPrefix + "app activation before initialisation is ignored");
    return;
  }
  if (!autoLogEnabled_) {
    // A flag, not a count: three activations made while waiting are logged as one event.
    activationWaiting_ = true;
    return;
  }
  LogAppEvent(ACTIVATE_APP_EVENT, {});
}

void DesktopSocialSdk::SetAutoLogAppEventsEnabled(bool enabled) {
  autoLogEnabled_ = enabled;
  // The exchange clears the flag as it reads it, so switching off and on again does not log the
  // same activation twice. Disabling leaves a waiting activation in place.
  if (enabled && std::exchange(activationWaiting_, false)) LogAppEvent(ACTIVATE_APP_EVENT, {});
}

void DesktopSocialSdk::LogAppEvent(std::string_view name, const std::map<std::string, std::string>& parameters) {
  if (!initialized_) {
    engine::Log::warning(kLogPrefix + "event " + std::string(name) + " before initialisation is dropped");
    return;
  }
  AppEventsLog::Append(SINK, name, parameters);
}

void DesktopSocialSdk::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                                   const AppEventParameters& parameters) {
  if (!initialized_) {
    engine::Log::warning(kLogPrefix + "event " + std::string(name) + " before initialisation is dropped");
    return;
  }
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  // The visitor assigns each value in its own type, so a bool or a number stays one in the JSON. A
  // key given twice keeps its first position and takes the last value.
  for (const auto& entry : parameters) std::visit([&](const auto& v) { values[entry.first] = v; }, entry.second);
  // Set after the parameters, so it replaces a parameter of the same name.
  if (valueToSum) values["_valueToSum"] = *valueToSum;
  analytics::AnalyticsLog::append(SINK, name, values);
}

LoginResult DesktopSocialSdk::Succeeded() {
  LoginResult result;
  // The token is one of the run's inputs: a recorded session keeps it, a replay gets it back.
  const auto token = engine::Session::workerEvent("social-token", [] {
    return nlohmann::json{{"token", "desktop-" + randomHex(32)}};
  });
  result.accessToken = AccessToken{engine::TextOf(token, "token"), "desktop-user"};
  return result;
}

void DesktopSocialSdk::LogInWithReadPermissions(const std::vector<std::string>& /*permissions*/,
                                                std::function<void(const LoginResult&)> callback) {
  LoginResult failed;
  if (!initialized_) {
    failed.error = "the SDK is not initialised";
    report(callback, failed);
    return;
  }
  // All answers but Dialog call back before this method returns; Dialog leaves the switch and
  // calls back later, from the popup.
  switch (loginAnswer()) {
    case LoginAnswer::Ok: report(callback, Succeeded()); return;
    case LoginAnswer::Cancel:
      failed.cancelled = true;
      report(callback, failed);
      return;
    case LoginAnswer::Fail:
      failed.error = "the login was told to fail";
      report(callback, failed);
      return;
    case LoginAnswer::Dialog: break;
  }
  // The SDK's own dialog; the package reports exactly one button or the dismissal.
  nativepopups::AlertRequest dialog;
  dialog.title = "Facebook";
  dialog.message = "Log in to continue with your Facebook account.";
  // The token is made on the press, so a cancelled login creates none. The callback is captured by
  // copy because it is needed after this method has returned.
  dialog.buttons.push_back({"Log in", [callback] { report(callback, Succeeded()); }});
  auto cancel = [callback] {
    LoginResult cancelled;
    cancelled.cancelled = true;
    report(callback, cancelled);
  };
  dialog.buttons.push_back({"Cancel", cancel});
  // Closing the dialog without a button counts as a cancel, so the caller still gets an answer.
  dialog.onDismiss = cancel;
  nativepopups::NativePopups::current().ShowAlert(std::move(dialog));
}

}  // namespace platform::social
