#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/PrefixedLog.h"
#include "engine/device/DeviceInfo.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Fields.h"
#include "engine/text/BoolText.h"
#include "game/foundation/SingletonMono.h"
#include "game/services/GDPRConsent.h"
#include "game/services/HeldEvents.h"

namespace Velquiz {

// Base of every analytics sink: events wait in a queue until the user's analytics answer
// allows them (unless the sink ignores consent) and the sink's service can take them, and
// then go out in order, one per frame. A sink supplies its name, when its service is ready,
// and how one event is sent. The answer may never come, so only the oldest `heldInMemory`
// events wait in memory; later ones wait in the sink's file (HeldEventFile) and come back in
// order as the queue drains. Held events live as long as the sink: its file goes with it.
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
  std::size_t heldInMemory = 64;

  // No answer and a refusal both block: _isConsentSet true with _isConsentAnalytics false still
  // gives false.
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
  void AwakeSingleton() override {
    SingletonMono<TService>::AwakeSingleton();
    // A file left by a run that ended without sending: its events ended with that run.
    spill().discard();
  }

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
    // Kept so that OnDestroy unsubscribes from this very object, even if instance() has changed by
    // then.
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
    if (spill_) spill_->discard();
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
    hold({name, std::move(parameters)});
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
    while (auto next = takeHeld()) {
      SendEvent(next->name, next->parameters);
      co_await engine::NextFrame{};
    }
    _isQueueChecking = false;
    Log("Events queue sended OK!");
  }

  HeldEventFile& spill() {
    if (!spill_) spill_.emplace(HeldEventFile::PathFor(engine::DeviceInfo::persistentDataPath(), _name));
    return *spill_;
  }

  // Memory holds the oldest events, the file those after them and `unwritten_` those the file
  // could not take. Memory takes an event only while the other two are empty and the file only
  // while `unwritten_` is, so memory, file, `unwritten_` is the order of the events.
  void hold(EventType event) {
    if (unwritten_.empty() && (!spill_ || spill_->empty()) && queue.size() < heldInMemory) {
      queue.push_back(std::move(event));
      return;
    }
    if (unwritten_.empty() &&
        spill().append(nlohmann::json{{"name", event.name}, {"parameters", HeldParameters(event.parameters)}}))
      return;
    // Over the bound rather than lost.
    unwritten_.push_back(std::move(event));
  }

  std::optional<EventType> takeHeld() {
    while (queue.empty() && spill_ && !spill_->empty()) {
      for (const auto& line : spill_->take(std::max<std::size_t>(heldInMemory, 1))) {
        EventType event;
        const auto name = line.find("name");
        const auto parameters = line.find("parameters");
        if (name == line.end() || !name->is_string() || parameters == line.end() ||
            !ReadHeldParameters(*parameters, event.parameters)) {
          engine::Log::warning("Analytics [" + _name + "]: skipped a held event of another shape");
          continue;
        }
        event.name = name->template get<std::string>();
        queue.push_back(std::move(event));
      }
    }
    if (queue.empty() && !unwritten_.empty()) queue.swap(unwritten_);
    if (queue.empty()) return std::nullopt;
    EventType next = std::move(queue.front());
    queue.pop_front();
    return next;
  }

  engine::Ref<GDPRConsent> consent_;
  engine::SubscriptionToken consentToken_ = 0;
  std::optional<HeldEventFile> spill_;
  std::deque<EventType> unwritten_;
};

}  // namespace Velquiz
