/*
 * Decides at startup whether this installation has been launched before and, if not, sends one app
 * event through FacebookEventLogger. Awake reads the stored keys into isFirstLaunch; CheckSubmit
 * acts on that flag, then writes the launch key. Start, the consent answer and the "CheckSubmit"
 * message all lead there, so whichever comes first reports and the others find the flag cleared.
 * Awake has to run before CheckSubmit, because the flag starts as false and the launch would be
 * marked without a report.
 */
#include "game/services/FirstLaunchLoggerController.h"

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/text/BoolText.h"
#include "game/services/FacebookEventLogger.h"
#include "game/services/UnixSeconds.h"

namespace Velquiz {

FirstLaunchLoggerController::FirstLaunchLoggerController() {
  setMessageHandler("onConsentAnalytics", [this](std::string_view value) {
    // Text outside these three spellings, "TRUE" included, counts as a refusal and so destroys the
    // controller.
    onConsentAnalytics(value == "True" || value == "true" || value == "1");
  });
  setMessageHandler("CheckSubmit", [this](std::string_view) { CheckSubmit(); });
}

void FirstLaunchLoggerController::registerTeardown() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::World::addTeardownHook([] { _instance.reset(); });
}

void FirstLaunchLoggerController::Reflect(engine::FieldVisitor& f) {
  f("_keyToCheck", _keyToCheck);
  f("isAutoSubmit", isAutoSubmit);
}

FirstLaunchLoggerController* FirstLaunchLoggerController::instance() {
  registerTeardown();
  if (auto* live = _instance.get()) return live;
  auto& world = engine::World::current();
  if (auto found = world.FindObjectOfType<FirstLaunchLoggerController>()) return found.get();
  auto object = world.CreateGameObject("FirstLaunchLoggerController");
  object->AddComponent<FirstLaunchLoggerController>();
  // Awake, not this method, fills _instance, so the new controller is returned only if its Awake
  // has run by now.
  return _instance.get();
}

void FirstLaunchLoggerController::Awake() {
  registerTeardown();
  if (_instance && _instance.get() != this) {
    gameObject().SetActive(false);
    gameObject().world().Destroy(gameObject());
    return;
  }
  _instance = selfRef<FirstLaunchLoggerController>();
  gameObject().world().DontDestroyOnLoad(gameObject());
  auto& prefs = engine::PreferenceStore::instance();
  // A stored _keyToCheck proves an earlier launch even where FIRST_LAUNCH_CHECK_KEY was never
  // written.
  if (!_keyToCheck.empty() && prefs.hasKey(_keyToCheck)) {
    isFirstLaunch = false;
  } else {
    isFirstLaunch = !prefs.hasKey(FIRST_LAUNCH_CHECK_KEY);
  }
  engine::Log::log(std::string("### Check1stLaunch: ") + engine::boolText(isFirstLaunch));
}

void FirstLaunchLoggerController::Start() {
  if (isAutoSubmit) CheckSubmit();
}

void FirstLaunchLoggerController::OnDestroy() {
  if (_instance.get() == this) _instance.reset();
}

std::int32_t FirstLaunchLoggerController::TodayUnixSeconds() {
  const auto now = engine::DateTime::UtcNow();
  // Taking off the remainder drops the time of day: 2 days and 18 hours of ticks become exactly 2
  // days.
  return UnixSeconds(engine::DateTime(now.Ticks() - now.Ticks() % engine::DateTime::kTicksPerDay));
}

void FirstLaunchLoggerController::CheckSubmit() {
  if (isFirstLaunch) Report();
  engine::PreferenceStore::instance().setInt(FIRST_LAUNCH_CHECK_KEY, 1);
  isFirstLaunch = false;
}

void FirstLaunchLoggerController::Report() {
  const std::int32_t t = TodayUnixSeconds();
  engine::Log::log("### Check1stLaunch: LogEvent with time = " + std::to_string(t));
  if (FacebookEventLogger* logger = FacebookEventLogger::instance())
    logger->LogFacebookEvent(EVENT_NAME, {{"date_time", platform::social::AppEventValue{t}}});
}

void FirstLaunchLoggerController::onConsentAnalytics(bool isAnalytics) {
  if (isAnalytics) {
    CheckSubmit();
    return;
  }
  engine::Log::log("### Check1stLaunch: Analytics is not allowed!");
  engine::Log::log("### Check1stLaunch: Dispose");
  // FIRST_LAUNCH_CHECK_KEY is not written here, so unless CheckSubmit ran earlier the next launch
  // can still count as the first.
  _instance.reset();
  gameObject().world().Destroy(gameObject());
}

}  // namespace Velquiz

ENGINE_REGISTER_COMPONENT(Velquiz::FirstLaunchLoggerController, "FirstLaunchLoggerController")
