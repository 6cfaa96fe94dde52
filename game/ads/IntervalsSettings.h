#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace AdNetworks {

// One delay with the remote key that may override it.
class RemoteInterval {
 public:
  RemoteInterval(std::string remoteKeyDefault, bool isRemote, std::string remoteKeyCustom, float delaySet);
  const std::string& remoteDelayKeyCurrent() const {
    return remoteKeyCustom.empty() ? remote_key_default : remoteKeyCustom;
  }
  float Delay() const;

  float delay = 0.0f;
  bool isRemote = false;
  std::string remoteKeyCustom;
  std::string remote_key_default;
};

// One interval rule: the delay before the first interstitial of a process and between two.
class IntervalsSetting {
 public:
  static constexpr std::string_view KEY_REMOTE_INTER_DELAY = "inter_delay";
  static constexpr std::string_view KEY_REMOTE_INTER_DELAY_FIRST = "first_inter_delay";

  float DelayCurrent();
  bool isAllowedToShow();
  static bool isShowedOnce();

  float delayBetweenAds = 0.0f;
  bool isRemote = false;
  std::string remoteKeyCustom;
  float delayFirst = -1.0f;
  bool isRemoteFirst = false;
  std::string remoteKeyFirstCustom;

 private:
  std::optional<RemoteInterval> _intervalNormal;
  std::optional<RemoteInterval> _intervalFirst;
  bool isInited = false;
};

// The rule holder an interstitial unit carries.
class IntervalsSettings {
 public:
  float DelayCurrent() { return intervals.DelayCurrent(); }
  bool isAdsAllowed() { return intervals.isAllowedToShow(); }
  void SetAdsShowed();
  IntervalsSetting& GetCurrentRule() { return intervals; }

  // An interstitial was shown in this process (all units and rules share it).
  static bool isShowedOnce();

  IntervalsSetting intervals;

 private:
  static inline bool isShowedOnce_ = false;
};

void from_json(const nlohmann::json& j, IntervalsSetting& s);
void to_json(nlohmann::json& j, const IntervalsSetting& s);

}  // namespace AdNetworks
