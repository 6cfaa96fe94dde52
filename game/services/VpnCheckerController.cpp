/*
 * Holds a gate, _isTestPassed, that the covering layer mirrors and Check decides. The start,
 * regained focus, a tap on the layer, the retry buttons and Update all end in Check, which waits
 * for an open message to close, obtains the advertising identifier and looks for a tunnel
 * interface. Without one the gate opens; with one RequestRoutine asks the server, stores the
 * answer and calls Check again, so that OnVpnFound judges it. isRetrievingData and _isRetryPending
 * stop Update from starting checks while a request or retry is under way.
 */
#include "game/services/VpnCheckerController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PrefixedLog.h"
#include "engine/device/DeviceInfo.h"
#include "engine/net/NetworkInterfaces.h"
#include "engine/net/NetworkReachability.h"
#include "engine/net/ResponseLimit.h"
#include "engine/net/UrlEscape.h"
#include "engine/net/WebRequests.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/settings/Settings.h"
#include "engine/text/BoolText.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/dialogs/MobileNativePopupsController.h"
#include "game/foundation/Coroutines.h"
#include "game/foundation/Extensions.h"
#include "game/localization/LocalizationController.h"
#include "game/services/GAIDGetter.h"
#include "game/services/ServerAnswer.h"

namespace Velquiz {
namespace {

constexpr float kStartDelay = 2.0f;
constexpr float kBusyDelay = 0.3f;
constexpr float kRetryDelay = 0.5f;
constexpr float kFocusRecheckDelay = 5.0f;
constexpr float kSuperviseAfter = 5.0f;
constexpr float kResyncPeriod = 0.5f;
constexpr float kFadeSpeed = 8.0f;

// The warnings come up on the first run, in the player's language like every other text.
std::string translated(std::string_view key, std::string_view english) {
  return NimbLocalization::LocalizationController::GetLocalizedStringOr(key, english);
}

}  // namespace

void VpnCheckerController::Reflect(engine::FieldVisitor& fields) {
  fields("_panel", _panel);
  fields("packages", packages);
  fields("isLog", isLog);
}

void VpnCheckerController::Log(std::string_view message) const {
  static const engine::PrefixedLog log("###VpnCheck: ");
  if (isLog) log.log(message);
}

bool VpnCheckerController::isShowingMessage() { return MobileNativePopupsController::isShowingNow(); }

bool VpnCheckerController::isInternetConnectionAvailable() { return engine::NetworkReachability::isReachable(); }

bool VpnCheckerController::IsVpnInterfacePresent() {
  const auto interfaces = engine::NetworkInterfaces::list();
  return std::any_of(interfaces.begin(), interfaces.end(), [](const engine::NetworkInterface& i) {
    return i.name.find(TUNNEL_INTERFACE) != std::string::npos;
  });
}

std::string VpnCheckerController::BuildRequestUri(const std::string& gaid) {
  return engine::Settings::getString(HOST_SETTING) +
         "/c/s?package=" + engine::EscapeURL(engine::DeviceInfo::packageIdentifier()) +
         "&gaid=" + engine::EscapeURL(gaid);
}

void VpnCheckerController::AwakeSingleton() {
  // A panel set in the scene is kept and only given the CanvasGroup that the fade needs. The tap
  // that restarts the test is attached here only to a layer built in code.
  if (!_panel) {
    BuildLayer();
  } else if (!_cg) {
    _cg = _panel->GetComponent<engine::CanvasGroup>();
    if (!_cg) _cg = _panel->AddComponent<engine::CanvasGroup>();
  }
}

void VpnCheckerController::BuildLayer() {
  auto& world = gameObject().world();
  auto canvasObject = world.CreateGameObject("CanvasVpnChecker", &gameObject());
  canvasObject->AddComponent<engine::RectTransform>()->stretchToParent();
  auto canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->setRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  canvas->setOverrideSorting(true);
  canvas->setSortingOrder(LAYER_SORTING_ORDER);
  auto scaler = canvasObject->AddComponent<engine::CanvasScaler>();
  scaler->setUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  canvasObject->AddComponent<engine::GraphicRaycaster>();

  auto shade = world.CreateGameObject("Image", canvasObject.get());
  auto rect = shade->AddComponent<engine::RectTransform>();
  // Anchors in opposite corners with no size difference make the shade fill the canvas at any
  // resolution.
  rect->setAnchorMin({0, 0});
  rect->setAnchorMax({1, 1});
  rect->setSizeDelta({0, 0});
  rect->setAnchoredPosition({0, 0});
  shade->AddComponent<engine::Image>()->setColor({0.0f, 0.0f, 0.0f, 0.5f});
  auto button = shade->AddComponent<engine::Button>();
  // Without a transition the shade keeps its colour when pressed.
  button->setTransition(engine::Selectable::Transition::None);
  button->onClick.subscribe([self = selfRef<VpnCheckerController>()] {
    if (self) self->Restart();
  });

  _panel = canvasObject;
  // The fade works on the group's alpha, which multiplies the shade's own 0.5. A group at 1 thus
  // gives the half-dark screen, and the shade's colour is never touched.
  _cg = canvasObject->GetComponent<engine::CanvasGroup>();
  if (!_cg) _cg = canvasObject->AddComponent<engine::CanvasGroup>();
}

void VpnCheckerController::Start() {
  if (engine::Settings::getBool(OPEN_WITHOUT_TUNNEL_SETTING) && !IsVpnInterfacePresent()) {
    // Opening the gate starts a fade through ShowLayer; HideLayerAtOnce then stops it, so the
    // layer is gone without any frames of fading.
    OnVpnNotFound();
    HideLayerAtOnce();
    return;
  }
  // On a fresh component the value is already false, so this raises no event but still brings the
  // layer up.
  setIsTestPassed(false);
  auto self = selfRef<VpnCheckerController>();
  Coroutines::ActionDelayed(
      [self] {
        if (self) self->Check();
      },
      kStartDelay);
}

void VpnCheckerController::setIsTestPassed(bool value) {
  Log(std::string("SET isTestPassed TO ") + engine::boolText(value));
  const bool changed = _isTestPassed != value;
  _isTestPassed = value;
  // The panel may be missing by now, in which case the layer is built anew before it is shown or
  // hidden.
  if (!_panel) BuildLayer();
  ShowLayer(!value);
  // Listeners hear only real changes, and hear them after the value and the layer's target are
  // set.
  if (changed) Extensions::SafeInvoke(onTestPassedChanged, value);
}

void VpnCheckerController::HideLayerAtOnce() {
  // The target is changed along with the layer, or Update's comparison would not match what is on
  // screen.
  _targetState = false;
  if (_transition.isRunning()) StopCoroutine(_transition);
  if (auto* cg = _cg.get()) cg->setAlpha(0.0f);
  if (auto* layer = _panel.get()) layer->SetActive(false);
}

// At most one fade runs. A running one reads _targetState every frame, so changing it turns the
// fade round from the alpha reached so far.
void VpnCheckerController::ShowLayer(bool show) {
  _targetState = show;
  if (!_transition.isRunning()) _transition = StartCoroutine(Transition());
}

engine::Routine VpnCheckerController::Transition() {
  engine::GameObject* layer = _panel.get();
  if (layer == nullptr) co_return;
  if (_targetState && !layer->activeSelf()) {
    // The alpha is zeroed before activation, otherwise the layer could appear for a moment at its
    // earlier alpha.
    if (auto* cg = _cg.get()) cg->setAlpha(0.0f);
    layer->SetActive(true);
  }
  for (;;) {
    // Both references are fetched again each round, since either object can be destroyed between
    // frames.
    auto* cg = _cg.get();
    layer = _panel.get();
    if (cg == nullptr || layer == nullptr) co_return;
    // At 8 per second a full fade takes 0.125 s. With 60 frames per second a step is about 0.133,
    // so it ends on the eighth step.
    const float step = kFadeSpeed * engine::Time::deltaTime();
    const float target = _targetState ? 1.0f : 0.0f;
    const float alpha = _targetState ? std::min(1.0f, cg->alpha() + step) : std::max(0.0f, cg->alpha() - step);
    cg->setAlpha(alpha);
    // The exact comparison works because min and max clamp the last step to precisely 1 or 0.
    if (alpha == target) {
      // After fading out the layer is deactivated, since a transparent one that stayed active
      // could still take touches.
      layer->SetActive(_targetState);
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

void VpnCheckerController::Check() {
  auto self = selfRef<VpnCheckerController>();
  // While a message is open the check puts itself off by 0.3 s at a time, so no second message is
  // piled on the first.
  if (isShowingMessage()) {
    Coroutines::ActionDelayed(
        [self] {
          if (self) self->Check();
        },
        kBusyDelay);
    return;
  }
  Log(">> CHECK");
  // The request carries the identifier, so the decision waits for it. The interfaces are listed
  // inside the callback and so reflect the moment of the decision, not of the call.
  GAIDGetter::ExecuteOnGaid([self] {
    if (!self) return;
    if (IsVpnInterfacePresent()) {
      self->OnVpnFound();
    } else {
      self->OnVpnNotFound();
    }
  });
}

void VpnCheckerController::OnVpnNotFound() {
  setIsTestPassed(true);
  Log("VPN not detected. Continue.");
}

void VpnCheckerController::OnVpnFound() {
  Log("_OnVpnFoundHandler");
  // A stored answer is used again by every check until TryAgain or Restart clears it, so the
  // server is not asked each time.
  if (isDataRetrieved) {
    if (_severData.isValidUser) {
      setIsTestPassed(true);
      Log("VPN allowed. Continue.");
    } else {
      Log("VPN not allowed!");
      ShowVpnWarning();
    }
  } else if (isRetrievingData) {
    // A request is running; its end runs the check again.
  } else if (isInternetConnectionAvailable()) {
    Coroutines::StartCoroutine(RequestRoutine());
  } else {
    Log("No internet connection");
    ShowNoInternet();
  }
}

void VpnCheckerController::ShowVpnWarning() {
  // Check has tested this already, but a message may have come up while the identifier was being
  // fetched.
  if (isShowingMessage()) return;
  auto self = selfRef<VpnCheckerController>();
  MobileNativePopupsController::instance()->ShowMessage(
      translated("vpn_warning_title", _MSG_HEADER), translated("vpn_warning_text", _MSG_TEXT),
      translated("vpn_button_try_again", _MSG_BTN),
      [self] {
        if (self) self->TryAgain();
      },
      [self] {
        if (self) self->Log("Quit app");
        engine::Application::Quit();
      });
}

// No second callback is passed, so unlike the VPN warning this message offers no way to quit.
void VpnCheckerController::ShowNoInternet() {
  auto self = selfRef<VpnCheckerController>();
  MobileNativePopupsController::instance()->ShowMessage(
      " ", translated("vpn_no_internet_text", _MSG_NO_INTERNET_TEXT), translated("button_ok", "Ok"),
      [self] {
        if (self) self->TryAgain();
      },
      nullptr);
}

void VpnCheckerController::TryAgain() {
  Log("Try again click");
  // Until the retry runs, the per-frame check must not put the same warning up again from
  // the answer about to be cleared.
  _isRetryPending = true;
  auto self = selfRef<VpnCheckerController>();
  Coroutines::ActionDelayed(
      [self] {
        if (!self) return;
        // The pending flag falls in the same callback that clears the answer and checks again, so
        // Update gets no turn in between with the old answer.
        self->_isRetryPending = false;
        self->isDataRetrieved = false;
        self->Check();
      },
      kRetryDelay);
}

engine::Routine VpnCheckerController::RequestRoutine() {
  auto self = selfRef<VpnCheckerController>();
  // Set before the first wait, so that a check made meanwhile takes the "request is running"
  // branch instead of sending another.
  isRetrievingData = true;
  _requestUri = BuildRequestUri(GAIDGetter::gaid());
  auto request = engine::WebRequest::Get(_requestUri);
  // Tells the server whether the tunnel is still there at the moment of sending.
  request.setHeader("vd", IsVpnInterfacePresent() ? "true" : "false");
  request.setTimeoutFromSetting(TIMEOUT_SETTING, DEFAULT_TIMEOUT);
  auto operation = engine::WebRequests::send(std::move(request));
  float timer = 0.0f;
  bool timedOut = false;
  for (;;) {
    // Adds up frame times as a second limit beside the request's own. With the defaults the
    // request gives up after 8 s and this loop after 10 s.
    timer += engine::Time::deltaTime();
    if (operation->isDone()) {
      const auto& result = operation->result();
      // The request's own timeout arrives as a connection error with a fixed text. It is told
      // apart here so that it leads to the timeout message and not to the branch for a refused
      // user.
      timedOut = result.status == engine::WebRequestStatus::ConnectionError && result.error == engine::kTimedOutText;
      break;
    }
    if (timer > TIMEOUT) {
      timedOut = true;
      break;
    }
    co_await engine::NextFrame{};
  }
  // The component can disappear during the frames spent waiting, so nothing of it is touched
  // before this test.
  if (!self) co_return;
  // A timeout does not count as an answer: isDataRetrieved is left alone, and a later check may
  // ask the server again.
  if (timedOut) {
    // A request still in flight ends at its own timeout; its late answer is not looked at.
    if (!self->_isTestPassed) {
      MobileNativePopupsController::instance()->ShowMessage(
          "", translated("vpn_timeout_text", message_timeout), translated("button_ok", "Ok"),
          [self] {
            if (self) self->TryAgain();
          },
          nullptr);
    }
  } else if (operation->result().isError()) {
    self->Log(ServerAnswerForLog(operation->result()));
    // Any other error counts as an answer that refuses the user. The player then gets the warning,
    // and the server is asked again only after a retry or restart.
    self->isDataRetrieved = true;
    self->_severData.isValidUser = false;
  } else {
    self->Log(ServerAnswerForLog(operation->result()));
    self->_severData = ReadAnswer(operation->result().text);
    self->isDataRetrieved = true;
  }
  // Has to fall before Check, which would otherwise stop at the branch for a running request and
  // never look at the answer.
  self->isRetrievingData = false;
  self->Check();
}

VpnCheckerController::ServerResponseData VpnCheckerController::ReadAnswer(std::string_view text) {
  ServerResponseData data;
  // With exceptions switched off, malformed text gives a discarded value that is not an object, so
  // the user stays invalid. The same goes for a value of another type: {"isValidUser":"true"}
  // holds a string and reads as false.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_object()) {
    const auto it = json.find("isValidUser");
    if (it != json.end() && it->is_boolean()) data.isValidUser = it->get<bool>();
  }
  return data;
}

// Closes the gate first, so the layer covers the game while the new check runs, and forgets the
// stored answer so that a tunnel leads to a new request.
void VpnCheckerController::Restart() {
  setIsTestPassed(false);
  isDataRetrieved = false;
  isRetrievingData = false;
  Check();
}

void VpnCheckerController::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) return;
  Restart();
  auto self = selfRef<VpnCheckerController>();
  // A second look 5 s after focus returns: if the gate is still closed, the whole test starts
  // over. If it has opened by then, nothing happens.
  Coroutines::ActionDelayed(
      [self] {
        if (!self || self->_isTestPassed) return;
        self->Log("Check by FOCUS_DELAYED - test is not passed");
        self->Restart();
      },
      kFocusRecheckDelay);
}

void VpnCheckerController::Update() {
  // Keeps checking while the gate is closed and nothing else is in progress. The first 5 s are
  // left to the delayed check from Start, which comes after 2 s.
  if (!_isTestPassed && !isShowingMessage() && !isRetrievingData && !_isRetryPending &&
      engine::Time::time() > kSuperviseAfter)
    Check();
  _updTimer += engine::Time::deltaTime();
  if (_updTimer >= kResyncPeriod) {
    _updTimer = 0.0f;
    // The target should be the opposite of the test result, so equal values mean a mismatch. With
    // both true, for example, the gate is open but the layer is set to show, and ShowLayer(false)
    // takes it away within about half a second.
    if (_panel && _targetState == _isTestPassed) ShowLayer(!_isTestPassed);
  }
}

}  // namespace Velquiz

ENGINE_REGISTER_COMPONENT(Velquiz::VpnCheckerController, "VpnCheckerController")
