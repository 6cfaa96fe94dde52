/*
 * Turns the consent setting's text into a ConsentAnswer. The empty text and the words never and
 * fail are settled first; anything else is read as a comma-separated list of KEY=VALUE items, one
 * per pass of the loop. The first bad item ends the reading with an error, and a list needs both
 * answers to be accepted.
 */
#include "platform/consent/ConsentAnswer.h"

#include <limits>

#include "engine/json/NumberText.h"

namespace platform::consent {
namespace {

std::optional<bool> parseYesNo(std::string_view text) {
  if (text == "yes" || text == "true") return true;
  if (text == "no" || text == "false") return false;
  return std::nullopt;
}

}  // namespace

std::optional<ConsentAnswer> ParseConsentAnswer(std::string_view text, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<ConsentAnswer> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  ConsentAnswer out;
  if (text.empty()) return out;
  if (text == "never") {
    out.mode = ConsentAnswer::Mode::Never;
    return out;
  }
  if (text == "fail") {
    out.mode = ConsentAnswer::Mode::Fail;
    return out;
  }
  out.mode = ConsentAnswer::Mode::Answer;
  bool hasAds = false, hasAnalytics = false;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    // Without another comma the item was the whole rest, so the loop ends. For
    // "ads=yes,analytics=no" the items are "ads=yes", then "analytics=no". A trailing comma is
    // tolerated, but an empty item between two commas fails for want of an equals sign.
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const auto equals = item.find('=');
    if (equals == std::string_view::npos) return fail("expected KEY=VALUE, not '" + std::string(item) + "'");
    const auto key = item.substr(0, equals);
    const auto value = item.substr(equals + 1);
    if (key == "ads" || key == "analytics") {
      const auto flag = parseYesNo(value);
      if (!flag) return fail(std::string(key) + " takes yes or no, not '" + std::string(value) + "'");
      (key == "ads" ? out.ads : out.analytics) = *flag;
      (key == "ads" ? hasAds : hasAnalytics) = true;
    } else if (key == "after") {
      const auto seconds = engine::parseDouble(value);
      // The host waits a float of seconds; NaN would answer at once and a huge one overflow.
      if (!seconds || !(*seconds >= 0 && *seconds <= std::numeric_limits<float>::max()))
        return fail("after takes a number of seconds, not '" + std::string(value) + "'");
      out.after = *seconds;
    } else {
      return fail("unknown key '" + std::string(key) + "' (ads, analytics, after)");
    }
  }
  // The flags are needed because a false answer looks the same as one never given.
  if (!hasAds || !hasAnalytics) return fail("give both answers: ads=yes|no,analytics=yes|no");
  return out;
}

}  // namespace platform::consent
