#pragma once

#include <string>
#include <string_view>

namespace NimbKit {

// Turns downloaded bytes into UTF-8 text: a UTF-8 byte-order mark is dropped, a UTF-16 or
// UTF-32 one (either byte order) selects that encoding, and anything else is taken as UTF-8.
// UTF-8 passes through unchanged; malformed UTF-16 and UTF-32 units become U+FFFD.
std::string DecodeText(std::string_view bytes);

}  // namespace NimbKit
