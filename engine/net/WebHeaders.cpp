/*
 * Keeps header fields as an ordered list searched from the front, so repeated fields survive when
 * received, while setHeader() leaves just one.
 */
#include "engine/net/WebHeaders.h"

#include <algorithm>
#include <cctype>

namespace engine {

bool headerNameEquals(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower() is undefined for negative values other than EOF, hence the casts.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::optional<std::string> findHeader(const WebHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers)
    if (headerNameEquals(key, name)) return value;
  return std::nullopt;
}

namespace {

std::string_view trim(std::string_view text) {
  constexpr std::string_view space = " \t\r\n";
  const auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

}  // namespace

void readHeaderLine(std::string_view raw, WebHeaders& headers, std::string& statusLine) {
  const std::string_view line = trim(raw);
  if (line.starts_with("HTTP/")) {
    headers.clear();
    statusLine = line;
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    // Split at the first colon, so "Host: a:80" keeps "a:80" as its value. The blank line that
    // ends the headers has no colon and adds nothing.
    headers.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
  }
}

void setHeader(WebHeaders& headers, std::string name, std::string value) {
  // Erasing before appending moves a replaced field to the end of the list.
  std::erase_if(headers, [&](const WebHeader& h) { return headerNameEquals(h.first, name); });
  headers.emplace_back(std::move(name), std::move(value));
}

}  // namespace engine
