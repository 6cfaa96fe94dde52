#pragma once

#include <string>
#include <string_view>

namespace engine {

// Decodes HTML character references: the HTML5 named references (written with their
// semicolon, as in "&amp;" or "&NotEqualTilde;"), decimal "&#229;" and hexadecimal "&#xE5;".
// A reference that is unknown, malformed or outside the Unicode scalar values (or zero) is
// kept as written. The text is UTF-8 in and out.
std::string DecodeHtmlEntities(std::string_view text);

}  // namespace engine
