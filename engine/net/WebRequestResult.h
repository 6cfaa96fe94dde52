#pragma once

#include "engine/net/WebHeaders.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class WebRequestStatus {
  InProgress,
  Success,
  ConnectionError,  // no usable answer: unreachable, DNS, timeout, TLS, aborted
  ProtocolError,    // the server answered with a status of 400 or more
};

const char* ToString(WebRequestStatus status);

// How a request ended. The body and headers are kept for protocol errors too.
struct WebRequestResult {
  WebRequestStatus status = WebRequestStatus::InProgress;
  long responseCode = 0;  // 0 when no response arrived
  std::string text;       // the response body
  WebHeaders headers;     // of the final response (after redirects)
  std::string error;      // empty unless status is an error

  bool isDone() const { return status != WebRequestStatus::InProgress; }
  bool isError() const {
    return status == WebRequestStatus::ConnectionError || status == WebRequestStatus::ProtocolError;
  }
  std::optional<std::string> header(std::string_view name) const { return findHeader(headers, name); }

  static WebRequestResult connectionError(std::string error);
  // Success below 400, ProtocolError from 400 on; `statusLine` gives the error text when known.
  static WebRequestResult response(long code, std::string text, WebHeaders headers = {},
                                   std::string_view statusLine = {});
};

}  // namespace engine
