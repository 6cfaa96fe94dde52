/*
 * Builds finished results, sorting server answers into success and protocol error by their code.
 */
#include "engine/net/WebRequestResult.h"

namespace engine {

const char* ToString(WebRequestStatus status) {
  switch (status) {
    case WebRequestStatus::InProgress: return "InProgress";
    case WebRequestStatus::Success: return "Success";
    case WebRequestStatus::ConnectionError: return "ConnectionError";
    case WebRequestStatus::ProtocolError: return "ProtocolError";
  }
  return "InProgress";
}

// The code stays 0 and the text and headers empty, which marks that no response arrived.
WebRequestResult WebRequestResult::connectionError(std::string error) {
  WebRequestResult result;
  result.status = WebRequestStatus::ConnectionError;
  result.error = std::move(error);
  return result;
}

WebRequestResult WebRequestResult::response(long code, std::string text, WebHeaders headers,
                                            std::string_view statusLine) {
  WebRequestResult result;
  result.responseCode = code;
  result.text = std::move(text);
  result.headers = std::move(headers);
  // With code 404 the error is the status line, or "HTTP 404" when that is empty. Codes below 400
  // count as success, a 3xx included.
  if (code >= 400) {
    result.status = WebRequestStatus::ProtocolError;
    result.error = statusLine.empty() ? "HTTP " + std::to_string(code) : std::string(statusLine);
  } else {
    result.status = WebRequestStatus::Success;
  }
  return result;
}

}  // namespace engine
