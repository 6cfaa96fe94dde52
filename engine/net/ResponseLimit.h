#pragma once

#include <cstddef>
#include <string>

#include <curl/curl.h>

namespace engine {

// What any web request may read: the "webMaxResponseBytes" setting, 32 MiB unless set. A
// longer answer fails the request instead of filling the memory.
inline constexpr const char* kMaxResponseBytesSetting = "webMaxResponseBytes";
inline constexpr std::size_t kDefaultMaxResponseBytes = std::size_t{32} << 20;
std::size_t MaxResponseBytes();

// A response body that curl fills, up to a limit. A declared length beyond it fails the
// transfer before the body comes; more bytes than that fail it as they arrive.
struct CappedBody {
  std::string bytes;
  std::size_t limit = MaxResponseBytes();
  bool overflowed = false;

  // Tells curl to write into this body (it must outlive the transfer).
  void attach(CURL* handle);
  // Whether a finished transfer failed for the limit.
  bool exceeded(CURLcode code) const { return overflowed || code == CURLE_FILESIZE_EXCEEDED; }
  // What a failed transfer reports: the limit when it was that, else curl's own words without
  // the real time they count (so that a run reads the same however loaded the machine is).
  std::string failureText(CURLcode code, const char* errorBuffer) const;

  // For writers of their own (files): counts `bytes` more against `limit`; false when over.
  static bool fits(std::size_t alreadyReceived, std::size_t more, std::size_t limit) {
    return more <= limit && alreadyReceived <= limit - more;
  }
};

// What a transfer that ran out of time reports, with or without lockstep.
inline constexpr const char* kTimedOutText = "Operation timed out";

// `text` without curl's " after 12 ms".
std::string withoutElapsedTime(std::string text);

}  // namespace engine
