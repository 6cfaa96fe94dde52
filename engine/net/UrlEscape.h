#pragma once

#include <string>
#include <string_view>

namespace engine {

// Percent-encodes every byte of `value` but the unreserved ones (A-Z a-z 0-9 - _ . ~), so that
// an outside value placed in a query or path can never add parameters or change the address.
std::string EscapeURL(std::string_view value);

}  // namespace engine
