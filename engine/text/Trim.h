#pragma once

#include <string_view>

namespace engine {

// White space as the C locale has it: space, tab, line feed, vertical tab, form feed, return.
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// `text` without any of `characters` at either end; all of them gives an empty view.
std::string_view trim(std::string_view text, std::string_view characters = kWhiteSpace);

}  // namespace engine
