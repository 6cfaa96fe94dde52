#pragma once

#include <string_view>

namespace Velquiz::RemoteConfigKeys {

// Every remote configuration key of the game. Each one is registered (or only read) by the
// controller that uses it, with that controller's default.

// Registered by the remote configuration controller itself when nobody did before it.
inline constexpr std::string_view REWARDED_COUNT = "rewarded_count_1";                                  // text, "2"
inline constexpr std::string_view SESSION_LEGTH_TO_INVOKE_BONUS = "sessionLenghtToInvokeBonusMessage";  // text, "10"
inline constexpr std::string_view IS_PART_OF_BONUS_EXPERIMENT = "isPartOfBonusExperiment";  // boolean, false

// Gameplay: the currency symbol (text), defaulted from the level setting.
inline constexpr std::string_view CURRENCY_SYMBOL = "currency_symbol";
// One more chance: continues per round (32-bit integer), registered by its controller.
inline constexpr std::string_view CONTINUE_PER_ROUND = "continue_per_round";
// Ad show caps: this prefix followed by the ad unit id (32-bit integer, read with 999999).
inline constexpr std::string_view AD_SHOW_CAP_PREFIX = "adShowCap_";
// Interstitial intervals (single), unless the interval rule names its own keys in the scene.
inline constexpr std::string_view INTER_DELAY = "inter_delay";
inline constexpr std::string_view FIRST_INTER_DELAY = "first_inter_delay";
// Ads facade: the placement limit (text, read with the empty text).
inline constexpr std::string_view MAX_PLACEMENT = "max_placement";
// Resume ads (bool), registered from a scene flag as "True"/"False".
inline constexpr std::string_view APP_RESUME_INTERSTITIAL = "app_resume_interstitial";
// Rate-us flow (32-bit integers), registered by its controller.
inline constexpr std::string_view RATE_DIALOG_SHOW_PERCENTAGE = "rate_dialog_show_percentage";
inline constexpr std::string_view RATE_DIALOG_MATCHES_REQUIRED = "rate_dialog_matches_required";
inline constexpr std::string_view RATE_DIALOG_DELAY = "rate_dialog_delay";
// Social login button (bool), defaulted from the button's scene setting.
inline constexpr std::string_view FACEBOOK_LOGIN_BUTTON_ENABLE = "facebook_login_button_enable";
// Local notifications: texts and 32-bit integers, defaulted from the notification record.
inline constexpr std::string_view NOTIFICATION_TITLE = "notification_title";
inline constexpr std::string_view NOTIFICATION_TEXT = "notification_text";
inline constexpr std::string_view NOTIFICATION_NIGHT_FROM = "notification_night_from";
inline constexpr std::string_view NOTIFICATION_NIGHT_TO = "notification_night_to";
inline constexpr std::string_view NOTIFICATION_TIMESHOW_FIRST = "notification_timeshow_first";
inline constexpr std::string_view NOTIFICATION_TIMESHOW = "notification_timeshow";
// The ads facade and the ads-break screen read further keys (32-bit integers, singles)
// that their scene settings name.

}  // namespace Velquiz::RemoteConfigKeys
