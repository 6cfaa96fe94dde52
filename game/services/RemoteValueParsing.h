#pragma once

#include <string_view>

namespace Velquiz {

// The game's own readings of remote texts as numbers. Both give 0 for a text that is not a
// number of their kind, never an error.

// Decimal digits with an optional leading sign and surrounding white space: "2.5" is 0.
int ParseRemoteInt32(std::string_view text);
// Every comma counts as the decimal point ("0,75" is 0.75); then a sign, digits, a point
// and an exponent with surrounding white space; no group separators.
float ParseRemoteSingle(std::string_view text);

}  // namespace Velquiz
