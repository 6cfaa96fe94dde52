#pragma once

#include "engine/net/WebHeaders.h"

#include <string>
#include <string_view>

namespace engine {

enum class WebRequestMethod { Get, Post };

// "GET" or "POST".
const char* ToString(WebRequestMethod method);

// What to send: a plain value, copied into the transfer when it starts.
struct WebRequest {
  WebRequestMethod method = WebRequestMethod::Get;
  std::string url;
  WebHeaders headers;
  std::string body;         // sent with POST
  std::string contentType;  // sent as Content-Type when not empty
  double timeout = 0;       // seconds for the whole transfer; 0 means no limit

  static WebRequest Get(std::string url);
  static WebRequest Post(std::string url, std::string body,
                         std::string contentType = "application/x-www-form-urlencoded");

  // Adds a header field, replacing any of the same name.
  WebRequest& setHeader(std::string name, std::string value);
  // Sets `timeout` from the setting `key`; a missing, mistyped or non-positive value gives
  // `fallback`, so that a setting cannot take a request's limit away.
  WebRequest& setTimeoutFromSetting(std::string_view key, double fallback);
};

}  // namespace engine
