#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/app/Bridge.h"
#include "engine/core/Event.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/PersistentCalls.h"

namespace Velquiz {

// The error of a plugin object made without the app's activity.
class MissingReferenceException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Asks the maker's consent plugin for the user's consent to personalised ads and to
// analytics, keeps both answers for the life of the process and tells the system when one
// arrives. The plugin answers by send-message to this object, whose name is made unique.
class GDPRConsent : public engine::Component {
 public:
  static constexpr const char* PLUGIN_CLASS = "com.tavik.hostpluginsharing.GDPRConsent";
  // The engine's Android player class, which holds the current activity.
  static constexpr const char* PLAYER_CLASS = "com.velquiz.engine.VelquizPlayer";
  static constexpr float REQUEST_DELAY = 0.1f;
  static constexpr float RETRY_DELAY = 5.0f;
  static constexpr float INTERNET_CHECK_DELAY = 5.0f;
  static constexpr const char* ANALYTICS_LAST_TIME_KEY = "_isAnalyticsEnabledLastTime";

  // The scene object.
  GDPRConsent();
  // The plain plugin object: holds the plugin class and the activity. Throws
  // MissingReferenceException("No parent activity specified") without an activity.
  explicit GDPRConsent(engine::BridgeValue activity);

  // ---- fields
  std::string tavikFacade;
  engine::BridgeValue currentActivity;
  bool isLog = true;
  std::string publisherID;
  engine::PersistentCalls onBeforeConsent;     // wired in the scene; never raised here
  engine::PersistentCalls onAdsConsent;        // gets "True"/"False"
  engine::PersistentCalls onAnalyticsConsent;  // gets "True"/"False"
  engine::Event<bool> OnAdsConsent;
  engine::Event<bool> OnAnalyticsConsent;
  bool debugStateAds = true;
  bool debugStateAnalytics = true;

  bool _isConsentAdsSet() const { return isConsentAdsSet_; }
  bool _isConsentAds() const { return isConsentAds_; }
  bool _isConsentAnalyticsSet() const { return isConsentAnalyticsSet_; }
  bool _isConsentAnalytics() const { return isConsentAnalytics_; }

  // The built-in publisher id (a build setting, "publisherId").
  static std::string PUBLISHER_ID_DEFAULT();

  // ---- static state
  static GDPRConsent* instance();
  static GDPRConsent* DefaultPlugin() { return defaultPlugin_.get(); }
  static bool isFocus;
  static bool isAllowGet;

  static bool isAnalyticsEnabledLastTime();
  static void setIsAnalyticsEnabledLastTime(bool value);
  static bool isInternetConnectionAvailable();

  // ---- operations
  // Asks again 0.1 s of real time from now.
  void GetConsent();
  void WaitInternetConnection(std::function<void()> a);
  // The gated plugin request: at most one between two focus gains.
  static void GetConsent(const std::string& publisherId, const std::string& objectName);
  static GDPRConsent* getDefaultPlugin();
  void getConsent(const std::string& publisherId, const std::string& objectName);

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

 private:
  void submitUserConsentAds(std::string_view value);
  void submitUserConsentAnalytics(std::string_view value);
  void _GetConsent();
  static void SwitchUsageAnalytics(bool enabled);

  static engine::Routine DelayedGetConsent(engine::Ref<GDPRConsent> self);
  static engine::Routine ReGet(engine::Ref<GDPRConsent> self);
  static engine::Routine _WaitInternetConnection(engine::Ref<GDPRConsent> self, std::function<void()> a);
  static void registerTeardown();

  bool isConsentAdsSet_ = false;
  bool isConsentAds_ = false;
  bool isConsentAnalyticsSet_ = false;
  bool isConsentAnalytics_ = false;

  static inline engine::Ref<GDPRConsent> instance_;
  static inline std::unique_ptr<GDPRConsent> defaultPlugin_;
};

}  // namespace Velquiz
