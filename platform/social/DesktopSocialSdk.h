#pragma once

#include <optional>
#include <string_view>

#include "platform/social/SocialSdk.h"

namespace platform::social {

// How the desktop login answers: through its dialog in the window (the player decides), or
// at once as told (headless runs, tests).
enum class LoginAnswer { Dialog, Ok, Cancel, Fail };
std::optional<LoginAnswer> ParseLoginAnswer(std::string_view text);  // "ok", "cancel", "fail"

// The desktop stand-in: initialises at once, writes app events (activation included) to the
// analytics log of the data folder, and logs in through a dialog drawn by the native popups
// package, or by the answer it was given. Tokens are random and never logged.
class DesktopSocialSdk final : public SocialSdk {
 public:
  static constexpr std::string_view SINK = "Facebook";
  static constexpr std::string_view ACTIVATE_APP_EVENT = "fb_mobile_activate_app";

  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitComplete) override;
  void ActivateApp() override;
  void SetAutoLogAppEventsEnabled(bool enabled) override;
  void LogAppEvent(std::string_view name, const std::map<std::string, std::string>& parameters) override;
  // Typed values stay typed in the analytics log.
  void LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                   const AppEventParameters& parameters) override;
  void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                std::function<void(const LoginResult&)> callback) override;

  // The answer every later login of the process gets (Dialog unless set).
  static void setLoginAnswer(LoginAnswer answer);
  static LoginAnswer loginAnswer();

 private:
  static LoginResult Succeeded();
  bool initialized_ = false;
  bool autoLogEnabled_ = false;
  bool activationWaiting_ = false;
};

}  // namespace platform::social
