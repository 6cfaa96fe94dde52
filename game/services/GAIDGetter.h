#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/Bridge.h"
#include "engine/routines/Routine.h"
#include "game/foundation/SingletonMono.h"

namespace Velquiz {

// Gets the device's advertising identifier from the maker's plugin once per process and runs
// the work queued for it as soon as it is known. The plugin answers by send-message to this
// object, whose name is made unique at creation.
class GAIDGetter final : public SingletonMono<GAIDGetter> {
 public:
  static constexpr const char* PLUGIN_CLASS = "com.tavik.gaidgetterplugin.GaidGetter";
  static constexpr const char* PLAYER_CLASS_SETTING = "androidPlayerClass";
  static constexpr float RETRY_DELAY = 5.0f;

  GAIDGetter();

  static bool isGaidSet() { return isGaidSet_; }
  static const std::string& gaid() { return gaid_; }

  static void ExecuteOnGaid(std::function<void()> a);
  // `a` gets the identifier as it is when the callback runs.
  static void ExecuteOnGaid(std::function<void(const std::string&)> a);
  static void GetGaid(const std::string& objectName);

  // The plugin's answers (also reachable by send-message).
  void SubmitGaid(std::string value);
  void SubmitError(std::string errorMessage);

  bool isLog = false;

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Awake() override;

 private:
  // The handle on the Java class and the activity it is called with.
  struct Plugin {
    std::string tavikFacade;
    engine::BridgeValue currentActivity;
    void getGaid(const std::string& objectName) const;
  };

  // Null, with the missing-reference error logged, when there is no activity yet.
  static Plugin* getDefaultPlugin();
  void Retrieve();
  static void CheckQueue();
  engine::Routine RetryLater();
  static void Log(std::string_view message);
  static void registerReset();

  static inline bool isGaidSet_ = false;
  static inline bool _isGaidRetrieving = false;
  static inline std::string gaid_;
  static inline std::unique_ptr<Plugin> DefaultPlugin;
  static inline std::deque<std::function<void()>> _q;
  static inline bool resetRegistered_ = false;
};

}  // namespace Velquiz
