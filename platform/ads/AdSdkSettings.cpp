/*
 * Reads the simulated SDK's settings from a JSON object on top of the values the caller already
 * has. Each key is checked and written straight into the settings as it is read, and the rules
 * that span several values are tested once at the end. Both a wrong type and a broken rule come
 * back as false with a message, so no JSON exception raised while reading leaves Apply.
 */
#include "platform/ads/AdSdkSettings.h"

#include <nlohmann/json.hpp>

#include "engine/json/JsonNumbers.h"

namespace platform::ads {
namespace {

// A number or flag that is missing keeps its value; one of the wrong type or beyond its type's
// range rejects the settings, naming the key.
template <class T>
bool readNumber(const nlohmann::json& object, const char* key, T& out, std::string& error) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  const auto problem = engine::ReadJsonValue(*it, out);
  if (problem == engine::JsonValueProblem::None) return true;
  error = engine::DescribeJsonProblem(problem, key, "the ad SDK settings", *it);
  return false;
}

// Writes only the keys that are present, so it can be run several times on one viewer to layer
// general and specific values.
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
  return readNumber(object, "closeAfter", viewer.closeAfter, error);
}

}  // namespace

// On false, the settings may already hold the keys read before the bad one, so a caller should not
// go on using them. viewerEnabled has no key here; it has to be set in code.
bool AdSdkSettings::Apply(const nlohmann::json& object, AdSdkSettings& s, std::string& error) {
  if (!object.is_object()) {
    error = "expected a JSON object";
    return false;
  }
  // The string and list reads below throw on a wrong type, and the catch turns that into the error
  // text.
  try {
    if (!readNumber(object, "seed", s.seed, error)) return false;
    if (!readNumber(object, "initialises", s.initialises, error)) return false;
    if (!readNumber(object, "initDelay", s.initDelay, error)) return false;
    if (object.contains("consentDialogState")) {
      const auto state = object["consentDialogState"].get<std::string>();
      if (state == "Applies") {
        s.consentDialogState = ConsentDialogState::Applies;
      } else if (state == "DoesNotApply") {
        s.consentDialogState = ConsentDialogState::DoesNotApply;
      } else if (state == "Unknown") {
        s.consentDialogState = ConsentDialogState::Unknown;
      } else {
        error = "consentDialogState: expected Applies, DoesNotApply or Unknown";
        return false;
      }
    }
    if (!readNumber(object, "fillRate", s.fillRate, error)) return false;
    if (!readNumber(object, "latencyMin", s.latencyMin, error)) return false;
    if (!readNumber(object, "latencyMax", s.latencyMax, error)) return false;
    if (!readNumber(object, "errorCode", s.errorCode, error)) return false;
    if (object.contains("errorMessage")) s.errorMessage = object["errorMessage"].get<std::string>();
    if (auto it = object.find("failFirst"); it != object.end()) {
      if (!it->is_object()) {
        error = "failFirst: expected an object";
        return false;
      }
      // Units merge into the map: one that is not named here keeps its earlier count. The sponsors
      // list further down is replaced as a whole instead.
      for (const auto& [unit, count] : it->items())
        if (!readNumber(*it, unit.c_str(), s.failFirst[unit], error)) return false;
    }
    if (!readNumber(object, "showFailRate", s.showFailRate, error)) return false;
    if (!readNumber(object, "showErrorCode", s.showErrorCode, error)) return false;
    if (object.contains("showErrorMessage")) s.showErrorMessage = object["showErrorMessage"].get<std::string>();
    if (!readNumber(object, "interstitialDuration", s.interstitialDuration, error)) return false;
    if (!readNumber(object, "rewardedDuration", s.rewardedDuration, error)) return false;
    if (!readNumber(object, "bannerRefresh", s.bannerRefresh, error)) return false;
    if (object.contains("sponsors")) s.sponsors = object["sponsors"].get<std::vector<std::string>>();
    if (auto it = object.find("viewer"); it != object.end()) {
      // Keys directly under viewer go to both kinds of ad first, then the interstitial and
      // rewarded objects override them. With closeAfter 2 under viewer and closeAfter 4 under
      // rewarded, interstitials get 2 and rewarded ads 4.
      if (!readViewer(*it, s.interstitialViewer, error) || !readViewer(*it, s.rewardedViewer, error)) return false;
      if (auto k = it->find("interstitial"); k != it->end() && !readViewer(*k, s.interstitialViewer, error))
        return false;
      if (auto k = it->find("rewarded"); k != it->end() && !readViewer(*k, s.rewardedViewer, error)) return false;
    }
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
  // Checked after all keys are read, so the order of keys does not matter and kept values count
  // too. A latencyMin of 2 on its own is rejected against the default latencyMax of 1.5; both must
  // be raised together.
  if (s.fillRate < 0.0 || s.fillRate > 1.0 || s.showFailRate < 0.0 || s.showFailRate > 1.0) {
    error = "fillRate and showFailRate must be between 0 and 1";
    return false;
  }
  if (s.latencyMin < 0.0f || s.latencyMax < s.latencyMin) {
    error = "latencyMin must be at least 0 and at most latencyMax";
    return false;
  }
  return true;
}

}  // namespace platform::ads
