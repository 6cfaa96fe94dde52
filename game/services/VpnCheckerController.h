#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "game/foundation/SingletonMono.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace Velquiz {

// Keeps the game from being played through a VPN unless the maker's server vouches for the
// user. Until the test passes a half-transparent layer covers the game and swallows touches.
// The test runs again whenever the app regains focus.
class VpnCheckerController final : public SingletonMono<VpnCheckerController> {
 public:
  // The VPN check's answer.
  struct ServerResponseData {
    bool isValidUser = false;
  };

  static constexpr const char* HOST_SETTING = "vpnServerHost";
  // Runs that no player watches (tests, bots, scripts) open the gate at start when there is no
  // tunnel interface, instead of covering the screen until the first check.
  static constexpr const char* OPEN_WITHOUT_TUNNEL_SETTING = "vpnGateOpenWithoutTunnel";
  static constexpr const char* _MSG_HEADER = "Warning";
  static constexpr const char* _MSG_TEXT = "In order to play this game you must disable your VPN connection";
  static constexpr const char* _MSG_BTN = "Try Again";
  static constexpr const char* _MSG_NO_INTERNET_TEXT =
      "An internet connection is required to play this game, please check your internet connection and retry";
  static constexpr float TIMEOUT = 10.0f;
  // Seconds the check's request may take in all; below TIMEOUT, so that the socket is closed
  // by the time the player is told to try again. Its timeout is that same message.
  static constexpr const char* TIMEOUT_SETTING = "vpnRequestTimeout";
  static constexpr double DEFAULT_TIMEOUT = 8.0;
  static constexpr const char* message_timeout = "Please check your internet connection and try again";
  static constexpr const char* TUNNEL_INTERFACE = "tun0";
  static constexpr int LAYER_SORTING_ORDER = 32767;

  bool isTestPassed() const { return _isTestPassed; }
  engine::Event<bool> onTestPassedChanged;

  static bool isShowingMessage();
  static bool isInternetConnectionAvailable();
  // Whether any network interface's name contains "tun0".
  static bool IsVpnInterfacePresent();
  // The check's address for the current package and advertising identifier, both escaped.
  static std::string BuildRequestUri(const std::string& gaid);
  // Reads the check's answer: a user is valid only when the server says so in "isValidUser".
  static ServerResponseData ReadAnswer(std::string_view text);

  engine::GameObject* panel() const { return _panel.get(); }
  const std::string& requestUri() const { return _requestUri; }

  std::vector<std::string> packages;
  bool isDataRetrieved = false;
  bool isRetrievingData = false;
  bool isLog = false;

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void AwakeSingleton() override;
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  void setIsTestPassed(bool value);
  void HideLayerAtOnce();
  void BuildLayer();
  void ShowLayer(bool show);
  engine::Routine Transition();
  void Check();
  void OnVpnNotFound();
  void OnVpnFound();
  void ShowVpnWarning();
  void ShowNoInternet();
  void TryAgain();
  void Restart();
  engine::Routine RequestRoutine();
  void Log(std::string_view message) const;

  engine::Ref<engine::GameObject> _panel;
  engine::Ref<engine::CanvasGroup> _cg;
  engine::Coroutine _transition;
  bool _targetState = false;
  bool _isTestPassed = false;
  float _updTimer = 0.0f;
  std::string _requestUri;
  ServerResponseData _severData;
  bool _debugUserValid = true;
  bool _isRetryPending = false;
};

}  // namespace Velquiz
