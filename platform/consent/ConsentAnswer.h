#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::consent {

// What the desktop consent plugin does when it is asked, from the setting "consent" (which
// --consent sets):
//   ""                                ask: the stored choice, else the dialog in the window
//   "ads=yes,analytics=no[,after=S]"  the user answers this, S seconds (real time) after the question
//   "never"                           the plugin never answers
//   "fail"                            every question fails in the plugin
struct ConsentAnswer {
  enum class Mode { Ask, Answer, Never, Fail };
  Mode mode = Mode::Ask;
  bool ads = false;
  bool analytics = false;
  double after = 0.0;
};

// Reads the text above; nullopt (and `error` set) when it is not one of those forms.
std::optional<ConsentAnswer> ParseConsentAnswer(std::string_view text, std::string* error = nullptr);

}  // namespace platform::consent
