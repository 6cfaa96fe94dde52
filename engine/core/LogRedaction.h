#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace engine {

// What a log line may show of a secret or an identifier-bearing text: its first `keep`
// characters (never more than half of it) and an ellipsis, so that lines stay recognisable
// without giving the value away.
inline std::string ShortForLog(std::string_view value, std::size_t keep = 8) {
  const std::size_t shown = std::min(keep, value.size() / 2);
  return std::string(value.substr(0, shown)) + "...";
}

}  // namespace engine
