/*
 * Decides when a login button is visible and records successful logins. Start and later enables
 * run CheckEnable, which keeps the button hidden until remote configuration has been updated and
 * then weighs the stored login count against the remote switch. A click goes through Login to
 * OnLoginResult, which raises that count, so later checks keep the button hidden.
 */
#include "game/engagement/OrdaFacebookLoginButton.h"

#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/links/GameplayLinks.h"
#include "game/services/FirebaseRemoteConfigController.h"
#include "platform/social/SocialSdk.h"

namespace Velquiz {

ENGINE_REGISTER_COMPONENT(OrdaFacebookLoginButton, "OrdaFacebookLoginButton")

void OrdaFacebookLoginButton::Reflect(engine::FieldVisitor& fields) {
  fields("remoteStateDefault", remoteStateDefault);
}

void OrdaFacebookLoginButton::Awake() {
  setMessageHandler("Login", [this](std::string_view) { Login(); });
  Activate();
}

void OrdaFacebookLoginButton::Start() {
  isStarted = true;
  CheckEnable();
}

void OrdaFacebookLoginButton::OnEnable() {
  // An enable that comes before Start is skipped, since Start makes the first check itself.
  if (isStarted) CheckEnable();
}

void OrdaFacebookLoginButton::OnApplicationPause(bool paused) {
  if (!paused) Activate();
}

void OrdaFacebookLoginButton::Activate() {
  auto& sdk = platform::social::SocialSdk::current();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
  } else {
    // Activation has to wait for initialization, so it moves into the completion callback.
    sdk.Init([] { platform::social::SocialSdk::current().ActivateApp(); });
  }
}

int OrdaFacebookLoginButton::successfullLoginsCount() const {
  return engine::PreferenceStore::instance().getInt(KEY_LOGINS_COUNT, 0);
}

void OrdaFacebookLoginButton::setSuccessfullLoginsCount(int value) {
  engine::PreferenceStore::instance().setInt(KEY_LOGINS_COUNT, value);
}

engine::Button* OrdaFacebookLoginButton::bt() {
  // Only a found button is cached; while there is none, each call searches again and setState does
  // nothing.
  if (!_bt) _bt = gameObject().GetComponentInChildren<engine::Button>(true);
  return _bt.get();
}

bool OrdaFacebookLoginButton::State() {
  engine::Button* button = bt();
  return button && button->gameObject().activeInHierarchy();
}

void OrdaFacebookLoginButton::setState(bool value) {
  if (engine::Button* button = bt()) button->gameObject().SetActive(value);
}

void OrdaFacebookLoginButton::CheckEnable() {
  auto* remote = FirebaseRemoteConfigController::instance();
  if (remote->isUpdated()) {
    // With a count of 0 the remote value decides; with a count of 1 the button stays hidden and
    // the remote value is not even read.
    setState(successfullLoginsCount() == 0 && remote->GetValue<bool>(KEY_REMOTE_STATE, remoteStateDefault));
    return;
  }
  setState(false);
  // Runs this same check again once remote configuration is ready, so the button can still appear
  // on a screen already open.
  remote->ExecuteWhenInited(weakly(&OrdaFacebookLoginButton::CheckEnable));
}

void OrdaFacebookLoginButton::Login() {
  platform::social::SocialSdk::current().LogInWithReadPermissions({}, weakly(&OrdaFacebookLoginButton::OnLoginResult));
}

void OrdaFacebookLoginButton::OnLoginResult(const platform::social::LoginResult& result) {
  // Without a token nothing is counted and the button stays, so the player can try again.
  if (!result.accessToken) return;
  setSuccessfullLoginsCount(successfullLoginsCount() + 1);
  // The count is stored first, so a missing submitter loses only the report.
  if (auto* stats = GameplayLinks::scoreSubmitter.get()) stats->SubmitCustomStats({{"type", "fb_login"}}, true);
  setState(false);
}

}  // namespace Velquiz
