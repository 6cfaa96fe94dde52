#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/PrefixedLog.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Fields.h"
#include "engine/text/BoolText.h"
#include "game/foundation/SingletonMono.h"
#include "game/services/GDPRConsent.h"

namespace Velquiz {

// Base of every analytics sink: events wait in a queue until the user's analytics answer
// allows them (unless the sink ignores consent) and the sink's service can take them, and
// then go out in order, one per frame. A sink supplies its name, when its service is ready,
// and how one event is sent.
template <typename TService, typename TEvent>
class GdprDependAnalyticsService : public SingletonMono<TService> {
 public:
  struct EventType {
    std::string name;
    TEvent parameters;
  };

  bool _isLog = true;
  bool isIgnoreConsent = true;
  std::string _name;
  bool _isConsentSet = false;
  bool _isConsentAnalytics = false;
  bool isQuit = false;
  bool _isQueueChecking = false;
  std::deque<EventType> queue;

  bool _isConsentAllowed() const { return isIgnoreConsent || (_isConsentSet && _isConsentAnalytics); }

  void LogEvent(const std::string& name, TEvent parameters) {
    Log("LogEvent: " + name);
    Submit(name, std::move(parameters));
  }
  void LogEvent(TEvent parameters) { LogEvent(std::string(), std::move(parameters)); }

  void Reflect(engine::FieldVisitor& f) override {
    f("_isLog", _isLog);
    f("isIgnoreConsent", isIgnoreConsent);
  }

 protected:
  void Start() override {
    if (isIgnoreConsent) {
      Log("Initialization...");
      OnInitialization();
      return;
    }
    GDPRConsent* consent = GDPRConsent::instance();
    if (!consent) {
      engine::Log::warning("Analytics [" + _name + "]: no consent object in the scene; events wait");
      return;
    }
    consent_ = consent->template selfRef<GDPRConsent>();
    // Weak: the consent object may outlive this sink during quit, when it is left alone.
    consentToken_ =
        consent->OnAnalyticsConsent.subscribe([self = this->template selfRef<TService>()](bool isAnalytics) {
          if (self) self->onConsentAnalytics(isAnalytics);
        });
  }

  virtual void OnInitialization() = 0;

  virtual void onConsentAnalytics(bool isAnalytics) {
    Log(std::string("onConsentAnalytics ") + engine::boolText(isAnalytics));
    _isConsentSet = true;
    _isConsentAnalytics = isAnalytics;
    if (isIgnoreConsent) return;
    Log("Initialization...");
    OnInitialization();
  }

  virtual bool CheckConditions() = 0;
  virtual void SendEvent(const std::string& name, const TEvent& parameters) = 0;

  void Log(std::string_view msg) const {
    if (_isLog) engine::PrefixedLog("Analytics [" + _name + "]: ").log(msg);
  }

  engine::Routine WaitConsent(std::function<void()> a) {
    Log("Start waiting consent...");
    while (!_isConsentAllowed()) co_await engine::NextFrame{};
    Log("Waiting consent set - OK!");
    if (a) a();
  }

  void OnApplicationQuit() override { isQuit = true; }

  void OnDestroy() override {
    if (!isQuit && consentToken_ != 0)
      if (GDPRConsent* consent = consent_.get()) consent->OnAnalyticsConsent.unsubscribe(consentToken_);
    SingletonMono<TService>::OnDestroy();
  }

 private:
  void Submit(const std::string& name, TEvent parameters) {
    if (_isConsentAllowed() && CheckConditions()) {
      Log("Send event: " + name);
      SendEvent(name, parameters);
      return;
    }
    Log("No consent or conditions not met! Add to queue.");
    queue.push_back({name, std::move(parameters)});
    if (!_isQueueChecking) {
      Log("Waiting to send queue not started. Start waiting...");
      this->StartCoroutine(SendQueue());
    }
  }

  engine::Routine SendQueue() {
    Log("Start waiting for send queue!");
    _isQueueChecking = true;
    Log("Wait consent..");
    if (!isIgnoreConsent) co_await WaitConsent(nullptr);
    Log("Wait conditions...");
    while (!CheckConditions()) co_await engine::NextFrame{};
    Log("Waiting consent and conditions OK!");
    Log("Sending events...");
    while (!queue.empty()) {
      EventType next = std::move(queue.front());
      queue.pop_front();
      SendEvent(next.name, next.parameters);
      co_await engine::NextFrame{};
    }
    _isQueueChecking = false;
    Log("Events queue sended OK!");
  }

  engine::Ref<GDPRConsent> consent_;
  engine::SubscriptionToken consentToken_ = 0;
};

}  // namespace Velquiz
