/*
 * Overlays the keys present in a JSON object on existing simulator settings and then checks the
 * ranges. Apply copies the plain values and hands viewer objects to readViewer, first the shared
 * one and then those for a single kind of ad. Both report failure by returning false with a text
 * in error, and Apply also turns the JSON library's type exceptions into that form.
 */
#include "platform/ads/AdSdkSettings.h"

#include <nlohmann/json.hpp>

namespace platform::ads {
namespace {

// Changes only the keys it finds, which lets Apply run it several times over the same viewer to
// layer settings. A closeAfter of the wrong type, such as a string, throws and is caught in Apply.
bool readViewer(const nlohmann::json& object, ViewerSettings& viewer, std::string& error) {
  if (!object.is_object()) {
    error = "viewer: expected an object";
    return false;
  }
  if (auto it = object.find("action"); it != object.end()) {
    const std::string action = it->is_string() ? it->get<std::string>() : "";
    if (action == "watchToEnd") {
      viewer.action = ViewerSettings::Action::WatchToEnd;
    } else if (action == "closeEarly") {
      viewer.action = ViewerSettings::Action::CloseEarly;
    } else if (action == "never") {
      viewer.action = ViewerSettings::Action::Never;
    } else {
      error = "viewer.action: expected watchToEnd, closeEarly or never";
      return false;
    }
  }
  if (auto it = object.find("closeAfter"); it != object.end()) viewer.closeAfter = it->get<float>();
  return true;
}

}  // namespace

// Values are written as they are read, so after a false return the settings may already hold some
// of the new ones. viewerEnabled has no key here and keeps what the caller set.
bool AdSdkSettings::Apply(const nlohmann::json& object, AdSdkSettings& s, std::string& error) {
  if (!object.is_object()) {
    error = "expected a JSON object";
    return false;
  }
  try {
    // A key present with null does not count as missing: the conversion throws and the object is
    // refused.
    if (object.contains("seed")) s.seed = object["seed"].get<std::uint64_t>();
    if (object.contains("initialises")) s.initialises = object["initialises"].get<bool>();
    if (object.contains("initDelay")) s.initDelay = object["initDelay"].get<float>();
    if (object.contains("consentDialogState")) {
      const auto state = object["consentDialogState"].get<std::string>();
      if (state == "Applies") {
        s.consentDialogState = AdNetworks::ConsentDialogState::Applies;
      } else if (state == "DoesNotApply") {
        s.consentDialogState = AdNetworks::ConsentDialogState::DoesNotApply;
      } else if (state == "Unknown") {
        s.consentDialogState = AdNetworks::ConsentDialogState::Unknown;
      } else {
        error = "consentDialogState: expected Applies, DoesNotApply or Unknown";
        return false;
      }
    }
    if (object.contains("fillRate")) s.fillRate = object["fillRate"].get<double>();
    if (object.contains("latencyMin")) s.latencyMin = object["latencyMin"].get<float>();
    if (object.contains("latencyMax")) s.latencyMax = object["latencyMax"].get<float>();
    if (object.contains("errorCode")) s.errorCode = object["errorCode"].get<int>();
    if (object.contains("errorMessage")) s.errorMessage = object["errorMessage"].get<std::string>();
    // Replaces the whole map; entries from an earlier Apply are not merged in.
    if (object.contains("failFirst")) s.failFirst = object["failFirst"].get<std::map<std::string, int>>();
    if (object.contains("showFailRate")) s.showFailRate = object["showFailRate"].get<double>();
    if (object.contains("showErrorCode")) s.showErrorCode = object["showErrorCode"].get<int>();
    if (object.contains("showErrorMessage")) s.showErrorMessage = object["showErrorMessage"].get<std::string>();
    if (object.contains("interstitialDuration")) s.interstitialDuration = object["interstitialDuration"].get<float>();
    if (object.contains("rewardedDuration")) s.rewardedDuration = object["rewardedDuration"].get<float>();
    if (object.contains("bannerRefresh")) s.bannerRefresh = object["bannerRefresh"].get<float>();
    if (object.contains("sponsors")) s.sponsors = object["sponsors"].get<std::vector<std::string>>();
    if (auto it = object.find("viewer"); it != object.end()) {
      // The shared keys go to both viewers first, so the nested objects can override them. With
      // action closeEarly and a nested rewarded action never, interstitials close early and
      // rewarded ads stay open.
      if (!readViewer(*it, s.interstitialViewer, error) || !readViewer(*it, s.rewardedViewer, error)) return false;
      if (auto k = it->find("interstitial"); k != it->end() && !readViewer(*k, s.interstitialViewer, error))
        return false;
      if (auto k = it->find("rewarded"); k != it->end() && !readViewer(*k, s.rewardedViewer, error)) return false;
    }
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
  if (s.fillRate < 0.0 || s.fillRate > 1.0 || s.showFailRate < 0.0 || s.showFailRate > 1.0) {
    error = "fillRate and showFailRate must be between 0 and 1";
    return false;
  }
  // Checked on the merged result, not on the object alone: over the defaults, a lone latencyMin of
  // 2 fails because latencyMax is still 1.5.
  if (s.latencyMin < 0.0f || s.latencyMax < s.latencyMin) {
    error = "latencyMin must be at least 0 and at most latencyMax";
    return false;
  }
  return true;
}

}  // namespace platform::ads
