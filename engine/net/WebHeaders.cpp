#include "engine/net/WebHeaders.h"

#include <algorithm>
#include <cctype>

namespace engine {

bool headerNameEquals(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::optional<std::string> findHeader(const WebHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers)
    if (headerNameEquals(key, name)) return value;
  return std::nullopt;
}

void setHeader(WebHeaders& headers, std::string name, std::string value) {
  std::erase_if(headers, [&](const WebHeader& h) { return headerNameEquals(h.first, name); });
  headers.emplace_back(std::move(name), std::move(value));
}

}  // namespace engine
