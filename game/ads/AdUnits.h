/*
 * Groups the ad units of one kind, so the manager can address a default unit and any named ones as
 * a whole. Lifecycle calls, debug switches and counter sums all go through forEach, which visits
 * the default unit first and then the custom ones in order. ReadFields builds the units from
 * settings data without starting them; loading begins only with Initialize.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/ads/MaxAdsBannerUnit.h"
#include "game/ads/MaxAdsInterstitialAdUnit.h"
#include "game/ads/MaxAdsRewardedAdUnit.h"

namespace AdNetworks {

class AdNetworksManager;

// The units of one kind: a default unit and custom units picked by name.
template <typename T>
class AdUnits {
 public:
  const std::shared_ptr<T>& adUnit() const { return _adUnit; }
  const std::vector<std::shared_ptr<T>>& adUnitsCustom() const { return _adUnitsCustom; }

  // The default unit for an empty name; else the first custom unit of exactly that name,
  // falling back to the default unit.
  std::shared_ptr<T> GetAdUnit(std::string_view name) const {
    if (name.empty()) return _adUnit;
    for (const auto& unit : _adUnitsCustom)
      if (unit && unit->name() == name) return unit;
    return _adUnit;
  }

  void Initialize(bool GDPRConcent, AdNetworksManager* caller) {
    forEach([&](T& unit) { unit.Initialize(GDPRConcent, caller); });
  }
  void Dispose() {
    forEach([](T& unit) { unit.Dispose(); });
  }
  void CountersReset(bool isTotal) {
    forEach([&](T& unit) { unit.CountersReset(isTotal); });
  }

  bool isShowing() const {
    bool showing = false;
    // forEach has no early exit, so the result is accumulated over all the units.
    forEach([&](T& unit) { showing = showing || unit.loadStatus() == AdUnit::LoadStatus::showing; });
    return showing;
  }
  int countersShow() const {
    return sum([](T& u) { return u.counterShow; });
  }
  int countersClick() const {
    return sum([](T& u) { return u.counterClick; });
  }
  int countersShowTotal() const {
    return sum([](T& u) { return u.counterShowTotal(); });
  }
  int countersClickTotal() const {
    return sum([](T& u) { return u.counterClickTotal(); });
  }

  bool isNotReadyDebug() const { return _isNotReadyDebug; }
  // Copies the flag into the units present at this moment. While it is set, a loaded unit reports
  // loading and IsLoaded() is false.
  void setIsNotReadyDebug(bool value) {
    _isNotReadyDebug = value;
    forEach([&](T& unit) { unit.isNotReadyDebug = value; });
  }

  // Editor data: {"_adUnit": {...} or null, "_adUnitsCustom": [{...}, ...]}.
  void ReadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) return;
    // An absent key keeps the present default unit, whereas null or another non-object value
    // removes it.
    if (auto it = fields.find("_adUnit"); it != fields.end()) _adUnit = make(*it);
    if (auto it = fields.find("_adUnitsCustom"); it != fields.end() && it->is_array()) {
      // The array replaces the whole list instead of adding to it. Items that are not objects are
      // skipped: [{...}, 5, {...}] gives two units.
      _adUnitsCustom.clear();
      for (const auto& item : *it)
        if (auto unit = make(item)) _adUnitsCustom.push_back(std::move(unit));
    }
  }
  nlohmann::json WriteFields() const {
    nlohmann::json out = {{"_adUnit", nullptr}, {"_adUnitsCustom", nlohmann::json::array()}};
    // The null entry turns into an object on the first key written to it. With no default unit it
    // stays null, which ReadFields turns back into an empty pointer.
    if (_adUnit) _adUnit->WriteFields(out["_adUnit"]);
    for (const auto& unit : _adUnitsCustom) {
      nlohmann::json item = nlohmann::json::object();
      unit->WriteFields(item);
      out["_adUnitsCustom"].push_back(std::move(item));
    }
    return out;
  }

  // Tests and code-made settings.
  void setAdUnit(std::shared_ptr<T> unit) { _adUnit = std::move(unit); }
  void addCustom(std::shared_ptr<T> unit) { _adUnitsCustom.push_back(std::move(unit)); }

 protected:
  // Constness does not pass through a shared_ptr, so this const method still hands out a mutable
  // T&. That lets const sums and changing calls such as Initialize share it. Empty pointers are
  // skipped.
  template <typename F>
  void forEach(F f) const {
    if (_adUnit) f(*_adUnit);
    for (const auto& unit : _adUnitsCustom)
      if (unit) f(*unit);
  }
  template <typename F>
  int sum(F f) const {
    int total = 0;
    forEach([&](T& unit) { total += f(unit); });
    return total;
  }

 private:
  static std::shared_ptr<T> make(const nlohmann::json& fields) {
    if (!fields.is_object()) return nullptr;
    // Starts from the defaults of T, so fields missing from the data keep them.
    auto unit = std::make_shared<T>();
    unit->ReadFields(fields);
    return unit;
  }

  std::shared_ptr<T> _adUnit;
  std::vector<std::shared_ptr<T>> _adUnitsCustom;
  bool _isNotReadyDebug = false;
};

class AdUnitsBanners final : public AdUnits<MaxAdsBannerUnit> {};
class AdUnitsInterstitials final : public AdUnits<MaxAdsInterstitialAdUnit> {};
class AdUnitsRewardeds final : public AdUnits<MaxAdsRewardedAdUnit> {
 public:
  // Lives here and not in the template because the counter is read from the rewarded unit type.
  int countersReward() const {
    return sum([](MaxAdsRewardedAdUnit& u) { return u.counterReward; });
  }
};

}  // namespace AdNetworks
