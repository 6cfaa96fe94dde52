#pragma once

#include <chrono>
#include <string>

namespace platform::firebase {

// How the last fetch of the remote configuration client ended.
enum class LastFetchStatus { Success, Failure, Pending };
// Why the last fetch failed.
enum class FetchFailureReason { Invalid, Throttled, Error };

const char* ToString(LastFetchStatus status);
const char* ToString(FetchFailureReason reason);

using SystemTime = std::chrono::system_clock::time_point;

// "2024-05-01T12:34:56Z": UTC, culture-independent, whole seconds.
std::string FormatUtcTime(SystemTime time);

struct ConfigInfo {
  // When remote values were last fetched successfully; the epoch when never.
  SystemTime fetchTime{};
  // Until when fetching is refused after a throttled fetch.
  SystemTime throttledEndTime{};
  // Pending until the first fetch ends, and while a fetch runs.
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
};

}  // namespace platform::firebase
