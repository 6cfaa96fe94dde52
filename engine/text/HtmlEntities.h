#pragma once

#include <string>
#include <string_view>

namespace engine {

// Decodes HTML character references as the HTML5 standard does outside attributes (the
// same as Python's html.unescape): named references with their semicolon ("&amp;",
// "&NotEqualTilde;") and the legacy ones without it ("&amp", "&notit" -> "¬it"); decimal
// "&#229" and hexadecimal "&#xE5", either with or without the semicolon. Numeric references
// to 0x80-0x9F give the Windows-1252 characters there, to zero, surrogates or values beyond
// U+10FFFF give U+FFFD, and to other control or non-character code points nothing. Anything
// else is kept as written. The text is UTF-8 in and out.
std::string DecodeHtmlEntities(std::string_view text);

}  // namespace engine
