#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// HTTP header fields in the order they were given or received. Names compare case-insensitively.
using WebHeader = std::pair<std::string, std::string>;
using WebHeaders = std::vector<WebHeader>;

bool headerNameEquals(std::string_view a, std::string_view b);

// The value of the first field called `name`, if any.
std::optional<std::string> findHeader(const WebHeaders& headers, std::string_view name);

// Reads one received header line into a response's fields: a status line ("HTTP/1.1 200 OK")
// starts a new response (redirects and interim answers come first), so its fields replace
// those before; "Name: value" adds a field (both trimmed); anything else is ignored.
void readHeaderLine(std::string_view line, WebHeaders& headers, std::string& statusLine);

// Replaces every field called `name` with one field holding `value`.
void setHeader(WebHeaders& headers, std::string name, std::string value);

}  // namespace engine
