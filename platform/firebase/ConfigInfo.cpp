/*
 * Gives the fetch states and times their text forms.
 */
#include "platform/firebase/ConfigInfo.h"

#include <ctime>

namespace platform::firebase {

const char* ToString(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  // Reached only by a value outside the enumerators.
  return "Pending";
}

const char* ToString(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::Invalid: return "Invalid";
    case FetchFailureReason::Throttled: return "Throttled";
    case FetchFailureReason::Error: return "Error";
  }
  return "Invalid";
}

std::string FormatUtcTime(SystemTime time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm parts{};
  // gmtime_r fills the caller's own struct, where gmtime would share one between threads.
  gmtime_r(&seconds, &parts);
  // The usual form takes 20 characters and the end mark, well within 32.
  char text[32];
  const auto length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return std::string(text, length);
}

}  // namespace platform::firebase
