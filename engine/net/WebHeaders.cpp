#include "engine/net/WebHeaders.h"

#include <algorithm>

#include "engine/text/AsciiCase.h"
#include "engine/text/Trim.h"

namespace engine {

bool headerNameEquals(std::string_view a, std::string_view b) { return equalsIgnoringCase(a, b); }

std::optional<std::string> findHeader(const WebHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers)
    if (headerNameEquals(key, name)) return value;
  return std::nullopt;
}

namespace {

// A header line's own white space, its line end included.
constexpr std::string_view kHeaderSpace = " \t\r\n";

}  // namespace

void readHeaderLine(std::string_view raw, WebHeaders& headers, std::string& statusLine) {
  const std::string_view line = trim(raw, kHeaderSpace);
  if (line.starts_with("HTTP/")) {
    headers.clear();
    statusLine = line;
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    headers.emplace_back(std::string(trim(line.substr(0, colon), kHeaderSpace)),
                         std::string(trim(line.substr(colon + 1), kHeaderSpace)));
  }
}

void setHeader(WebHeaders& headers, std::string name, std::string value) {
  // Erasing before appending moves a replaced field to the end of the list.
  std::erase_if(headers, [&](const WebHeader& h) { return headerNameEquals(h.first, name); });
  headers.emplace_back(std::move(name), std::move(value));
}

}  // namespace engine
