/*
 * Escapes byte by byte, so a multi-byte UTF-8 character becomes several escapes.
 */
#include "engine/net/UrlEscape.h"

namespace engine {

std::string EscapeURL(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    // Unsigned, since a negative char would index kHex out of range.
    const auto b = static_cast<unsigned char>(c);
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                            b == '_' || b == '.' || b == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      // High half first: a space, 0x20, becomes %20.
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

}  // namespace engine
