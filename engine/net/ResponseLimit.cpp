#include "engine/net/ResponseLimit.h"

#include <cstdint>

#include "engine/settings/Settings.h"

namespace engine {
namespace {

std::size_t write(char* data, std::size_t size, std::size_t count, void* user) {
  auto& body = *static_cast<CappedBody*>(user);
  const std::size_t bytes = size * count;
  if (!CappedBody::fits(body.bytes.size(), bytes, body.limit)) {
    body.overflowed = true;
    return 0;  // curl then fails the transfer with a write error
  }
  body.bytes.append(data, bytes);
  return bytes;
}

}  // namespace

std::size_t MaxResponseBytes() {
  const double value = Settings::getDouble(kMaxResponseBytesSetting, static_cast<double>(kDefaultMaxResponseBytes));
  // Below one byte nothing could be read at all; beyond 2^53 the double stops being exact.
  if (!(value >= 1.0) || value > 9007199254740992.0) return kDefaultMaxResponseBytes;
  return static_cast<std::size_t>(value);
}

void CappedBody::attach(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &write);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
}

std::string CappedBody::failureText(CURLcode code, const char* errorBuffer) const {
  if (exceeded(code))
    return "The response is larger than " + std::to_string(limit) + " bytes (" + kMaxResponseBytesSetting + ")";
  // A timeout's details count real milliseconds and bytes: its plain text reads the same every run.
  if (code == CURLE_OPERATION_TIMEDOUT) return kTimedOutText;
  return withoutElapsedTime(errorBuffer && errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code));
}

std::string withoutElapsedTime(std::string text) {
  // curl words it as "Failed to connect to host port 80 after 3 ms: Connection refused".
  for (auto at = text.find(" after "); at != std::string::npos; at = text.find(" after ", at + 1)) {
    std::size_t end = at + 7;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == at + 7 || text.compare(end, 3, " ms") != 0) continue;
    text.erase(at, end + 3 - at);
  }
  return text;
}

}  // namespace engine
