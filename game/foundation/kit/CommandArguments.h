#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace NimbKit {

// Splits an argument text the way the command helper passes it to a program:
// - unquoted whitespace separates arguments (runs of it count once);
// - a double quote starts or ends a quoted stretch and is dropped, so "a b" is one argument
//   and a"b c"d is the argument ab cd; "" alone is one empty argument;
// - \" is a literal double quote; any other backslash is kept as it is (paths stay intact);
// - an unterminated quote runs to the end of the text.
// Nothing else is special: no variables, globs, pipes or separators.
std::vector<std::string> SplitArguments(std::string_view text);

}  // namespace NimbKit
