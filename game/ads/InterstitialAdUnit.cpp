/*
 * Runs an interstitial from the interval check to the reload after closing. Show tests the rule,
 * stores the close callback and passes the display to AdUnitDelayed, or forwards the request to
 * the default unit when this one has no valid identifier. _OnClosed then moves to the main thread,
 * runs the callback and loads the next ad.
 */
#include "game/ads/InterstitialAdUnit.h"

#include <nlohmann/json.hpp>

#include "game/ads/AdNetworksManager.h"
#include "game/ads/AllInOneMainThreadDispatcher.h"

namespace AdNetworks {

void InterstitialAdUnit::Initialize(bool consent, AdNetworksManager* caller) {
  _unitType = AdUnitType::interstitial;
  AdUnitDelayed::Initialize(consent, caller);
}

void InterstitialAdUnit::Show(std::function<void()> onClosed, bool isForced, bool isSkipTimerCheck) {
  if (isSkipTimerCheck) {
    _isSkipTimeCheck = true;
  } else {
    const bool allowed = IsShowAllowed();
    // Wrapped even when no callback was given, so that closing also marks an ad as shown when the
    // default unit displays it. The weak pointer matters because the unit may store this callback
    // itself, and a strong one would keep it alive.
    onClosed = [caller = std::move(onClosed), weak = weak_from_this()] {
      if (caller) caller();
      if (auto unit = std::static_pointer_cast<InterstitialAdUnit>(weak.lock())) unit->intervals.SetAdsShowed();
    };
    _isSkipTimeCheck = false;
    if (!allowed) {
      Log("Showing NOT ALLOWED BY INTERVALS");
      traceRefused("show", "intervals", "Showing NOT ALLOWED BY INTERVALS");
      return;
    }
  }
  if (isIdentifierValid()) {
    _onClosedCurrent = std::move(onClosed);
    AdUnitDelayed::Show(isForced);
    return;
  }
  Log("(default_identifier) intervals is OK - show default ads");
  auto fallback = std::static_pointer_cast<InterstitialAdUnit>(defaultUnitOfKind());
  if (!fallback || fallback.get() == this) {
    // The default unit has no identifier either: there is nothing to show.
    traceRefused("show", "unit", "no identifier");
    _AdsNotShowedHandler();
    return;
  }
  // The interval was checked above, so the default unit is told to skip it; the wrapped callback
  // does the marking on close.
  fallback->Show(std::move(onClosed), isForced, true);
}

void InterstitialAdUnit::Show() { Show(nullptr, false, false); }
void InterstitialAdUnit::Show(bool isForced) { Show(nullptr, isForced, false); }

bool InterstitialAdUnit::IsReady() { return IsLoaded() && IsShowAllowed(); }

void InterstitialAdUnit::_OnAdsShowTrigger() {
  AdUnitDelayed::_OnAdsShowTrigger();
  if (!_isSkipTimeCheck) intervals.SetAdsShowed();
}

void InterstitialAdUnit::_OnClosed() {
  AdNetworksManager* caller = _caller();
  if (!caller) return;
  std::weak_ptr<AdUnit> weak = weak_from_this();
  // Holds only a weak pointer, since the unit may be gone when the queue runs.
  caller->mainThreadDispatcher().Enqueue([weak] {
    auto unit = std::static_pointer_cast<InterstitialAdUnit>(weak.lock());
    if (!unit) return;
    unit->AdUnitDelayed::_OnClosed();
    // The slot is emptied before the call, so a callback that shows this unit again can store a
    // new one without losing it.
    if (auto onClosed = std::exchange(unit->_onClosedCurrent, nullptr)) onClosed();
    unit->Load();
  });
}

void InterstitialAdUnit::_AdsNotShowedHandler() { Log("not showed!"); }

void InterstitialAdUnit::ReadFields(const nlohmann::json& fields) {
  AdUnitDelayed::ReadFields(fields);
  if (!fields.is_object()) return;
  // The rule is nested twice, as "intervals" inside "intervals". It is read into a fresh object,
  // so missing keys take the class defaults, and the cached delays are rebuilt on next use.
  if (auto it = fields.find("intervals"); it != fields.end() && it->is_object()) {
    if (auto rule = it->find("intervals"); rule != it->end() && rule->is_object())
      intervals.intervals = rule->get<IntervalsSetting>();
  }
}

void InterstitialAdUnit::WriteFields(nlohmann::json& fields) const {
  AdUnitDelayed::WriteFields(fields);
  fields["intervals"] = {{"intervals", intervals.intervals}};
}

}  // namespace AdNetworks
