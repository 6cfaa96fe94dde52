#include "engine/net/WebRequest.h"

#include "engine/settings/Settings.h"

namespace engine {

const char* ToString(WebRequestMethod method) {
  switch (method) {
    case WebRequestMethod::Get: return "GET";
    case WebRequestMethod::Post: return "POST";
  }
  return "GET";
}

WebRequest WebRequest::Get(std::string url) {
  WebRequest request;
  request.url = std::move(url);
  return request;
}

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType) {
  WebRequest request;
  request.method = WebRequestMethod::Post;
  request.url = std::move(url);
  request.body = std::move(body);
  request.contentType = std::move(contentType);
  return request;
}

WebRequest& WebRequest::setTimeoutFromSetting(std::string_view key, double fallback) {
  const double seconds = Settings::getDouble(key, fallback);
  timeout = seconds > 0 ? seconds : fallback;
  return *this;
}

WebRequest& WebRequest::setHeader(std::string name, std::string value) {
  // Qualified because the member of the same name hides the free function.
  engine::setHeader(headers, std::move(name), std::move(value));
  return *this;
}

}  // namespace engine
