#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace platform::social {
struct LoginResult;
}

namespace Velquiz {

// A social login button on a screen, shown while the player has never logged in and remote
// configuration allows it. A successful login is counted on the device, reported to the
// statistics server and hides the button for good. The object also tells the social SDK
// that the app was activated, when created and whenever the app resumes.
class OrdaFacebookLoginButton final : public engine::Component {
 public:
  bool remoteStateDefault = false;
  static constexpr std::string_view KEY_REMOTE_STATE = "facebook_login_button_enable";
  static constexpr std::string_view KEY_LOGINS_COUNT = "facebook_logins_count";
  bool isStarted = false;

  // Wired to the button's click in the scene.
  void Login();

  int successfullLoginsCount() const;
  void setSuccessfullLoginsCount(int value);
  // Whether the button's object is active in the hierarchy; writing shows or hides it.
  bool State();
  void setState(bool value);

  void CheckEnable();

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnApplicationPause(bool paused) override;

 private:
  static void Activate();
  void OnLoginResult(const platform::social::LoginResult& result);
  engine::Button* bt();

  engine::Ref<engine::Button> _bt;
};

}  // namespace Velquiz
