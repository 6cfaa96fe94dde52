/*
 * Narrows a view without copying, so the caller's text must outlive the result.
 */
#include "engine/text/Trim.h"

namespace engine {

std::string_view trim(std::string_view text, std::string_view characters) {
  const auto first = text.find_first_not_of(characters);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

}  // namespace engine
