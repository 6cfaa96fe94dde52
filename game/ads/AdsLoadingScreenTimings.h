#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace AdNetworks {

// One timing of the ads-break screen: a local value that remote configuration may override.
struct AdsLoadingScreenRemoteTiming {
  AdsLoadingScreenRemoteTiming() = default;
  explicit AdsLoadingScreenRemoteTiming(std::string defaultRemoteKey) : RemoteKeyDefault(std::move(defaultRemoteKey)) {}

  std::string RemoteKeyDefault;
  float _timing = 2.5f;
  bool _isRemote = false;
  std::string _keyRemote;

  float timing() const;
};

// The ads-break screen's countdown length and start value.
struct AdsLoadingScreenTimings {
  AdsLoadingScreenRemoteTiming _timeToShow;
  AdsLoadingScreenRemoteTiming _startingCount;

  float timeToShow() const { return _timeToShow.timing(); }
  int startingCount() const;
};

void from_json(const nlohmann::json& j, AdsLoadingScreenRemoteTiming& t);
void to_json(nlohmann::json& j, const AdsLoadingScreenRemoteTiming& t);
void from_json(const nlohmann::json& j, AdsLoadingScreenTimings& t);
void to_json(nlohmann::json& j, const AdsLoadingScreenTimings& t);

}  // namespace AdNetworks
