/*
 * Holds back ads initialization until this link's condition is met, then forwards it through ad().
 * The Initialize overloads record that a request came, and ConditionsMet, which a derived class
 * calls, starts the waiting initialization through the settings overload. Three flags shared by
 * these methods decide whether a call waits, forwards or is dropped.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/PrefixedLog.h"
#include "engine/text/BoolText.h"
#include "game/ads/AdNetworkSelectorInitializerBase.h"
#include "game/ads/AdsSettings.h"
#include "game/ads/IAdnetworksInitializer.h"

namespace AdNetworks {

// A link that passes an initialization request on to the next link once, as soon as both a
// request has come and the link's own condition holds, whichever comes last.
template <typename T>
class AdnetworksInitializerBase : public AdNetworkSelectorInitializerBase<T>, public IAdnetworksInitializer {
 public:
  bool isAutoInitOnConditions = false;
  bool isLog = true;

  bool isConditionsMet() const { return _isConditionsMet; }
  bool isInitializedAlready() const { return _isInitializedAlready; }

  void Initialize(std::shared_ptr<AdsSettings> settings, bool GDPRConsent) override {
    _isInitializeReady = true;
    // Kept ahead of the guard, so a request that comes too early leaves its settings for
    // ConditionsMet. It is a copy because the argument is moved on below.
    _settings = settings;
    Log(std::string("Initialize +sett gdpr: ") + engine::boolText(GDPRConsent));
    if (!_isConditionsMet || _isInitializedAlready) {
      Log(std::string("cond: ") + engine::boolText(_isConditionsMet) +
          " initedAlre: " + engine::boolText(_isInitializedAlready));
      return;
    }
    Log("Initalize... 2");
    // Set before the call, so a request that comes back here while the next link initializes stops
    // at the guard.
    _isInitializedAlready = true;
    this->ad()->Initialize(std::move(settings), GDPRConsent);
  }

  void Initialize(bool GDPRConsent) override {
    _isInitializeReady = true;
    Log(std::string("Initialize gdpr: ") + engine::boolText(GDPRConsent));
    if (!_isConditionsMet || _isInitializedAlready) return;
    Log("Initalize... 1");
    _isInitializedAlready = true;
    this->ad()->Initialize(GDPRConsent);
  }

  void Reflect(engine::FieldVisitor& f) override {
    AdNetworkSelectorInitializerBase<T>::Reflect(f);
    f("isAutoInitOnConditions", isAutoInitOnConditions);
    f("isLog", isLog);
  }

 protected:
  void ConditionsMet() {
    Log("Conditions met");
    _isConditionsMet = true;
    // With isAutoInitOnConditions no request is needed. Otherwise, a request with settings S that
    // came first has set _isInitializeReady and returned, and S is passed on now; if the condition
    // comes first, the later Initialize call forwards by itself. The call is virtual, so a derived
    // override runs instead.
    if (isAutoInitOnConditions || _isInitializeReady) {
      Log("OnConditions init...");
      Initialize(_settings, true);
    }
  }

  void Log(std::string_view msg) const {
    if (isLog) engine::PrefixedLog("###AdInit " + this->gameObject().name() + " : ").log(msg);
  }

  std::shared_ptr<AdsSettings> _settings;
  bool _isInitializeReady = false;
  bool _isConditionsMet = false;
  bool _isInitializedAlready = false;
};

}  // namespace AdNetworks
