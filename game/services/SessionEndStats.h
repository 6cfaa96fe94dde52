#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/time/DateTime.h"
#include "game/foundation/SingletonMono.h"

namespace Velquiz {

// Measures each play session, from the app coming to the front until it goes to the
// background, and reports "session_finished" with its length and ad counters when it ends.
// A background trip that the ads layer announced (AdsSessionLink::onPauseForAds) does not
// end the session.
class SessionEndStats final : public SingletonMono<SessionEndStats> {
 public:
  static constexpr const char* VERSION_KEY = "bundleVerInst";
  static constexpr const char* DATE_INSTALL_KEY = "dateInstall";

  bool isSendStats = true;
  bool isTriggerByFocus = false;
  bool isLog = false;
  engine::Event<> onSessionReset;

  engine::DateTime sessionStart() const { return _dtSessionStart; }
  double GetSessionLength() const;  // seconds, with the fraction
  double SessionLengthSeconds() const { return GetSessionLength(); }

  // The version text at the first start, and the install moment; stored on first read.
  static std::string versionOnInstall();
  static engine::DateTime dateInstall();

  void OncePerSessionDo(const std::string& name);
  bool IsOnePerSessionAllowed(const std::string& name) const;
  bool isPauseForAds() const { return _isPauseForAds; }

  void Reflect(engine::FieldVisitor& f) override;

 protected:
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

 private:
  void Log(std::string_view msg) const;
  void StartSession();
  void HandleChange(bool paused);
  void SendReport();

  std::optional<std::vector<std::string>> _perSessionActions;
  bool _isPauseForAds = false;
  // Between a pause and its resume: an ad shown then takes nothing more from the app, so no
  // pause of its own follows (the app's pause tracker is already held).
  bool _isAway = false;
  engine::DateTime _dtSessionStart = engine::DateTime::UtcNow();
  engine::ScopedConnection pauseForAds_;
  engine::ScopedConnection sourcePauseForAds_;
};

}  // namespace Velquiz
