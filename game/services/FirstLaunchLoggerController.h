#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Velquiz {

// Reports "first_app_launch_custom" once per installation, on the first launch, through the
// social SDK's app-event sink.
class FirstLaunchLoggerController : public engine::Component {
 public:
  static constexpr const char* FIRST_LAUNCH_CHECK_KEY = "isLaunched";
  static constexpr const char* EVENT_NAME = "first_app_launch_custom";

  FirstLaunchLoggerController();

  std::string _keyToCheck;
  bool isAutoSubmit = true;
  bool isFirstLaunch = false;

  // The live object: found in the scene, else made.
  static FirstLaunchLoggerController* instance();

  // Reports if this is the first launch, then marks the launch.
  void CheckSubmit();
  // The analytics answer: true reports; false disposes of the controller without marking.
  void onConsentAnalytics(bool isAnalytics);

  // Unix seconds of today's date (UTC midnight).
  static std::int32_t TodayUnixSeconds();

  void Reflect(engine::FieldVisitor& f) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static void registerTeardown();
  void Report();

  static inline engine::Ref<FirstLaunchLoggerController> _instance;
};

}  // namespace Velquiz
