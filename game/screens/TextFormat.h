#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace Velquiz {

// Composite formatting as the translated texts use it: "{0}", "{1}", ... are replaced by the
// arguments; a placeholder without an argument is left as written.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args);

// The two-character sequence backslash-n, as translators may type it, made a line break.
std::string WithLineBreaks(std::string_view text);

// A number with exactly two decimals and a point, whatever the locale: 66.6667 -> "66.67".
std::string TwoDecimals(double value);

}  // namespace Velquiz
