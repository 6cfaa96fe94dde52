/*
 * Rewrites text byte by byte into a form that fits one log line. Each pass of the loop consumes
 * one character: a named escape, a hex escape for a control or malformed byte, plain ASCII, or a
 * whole UTF-8 sequence copied as it is.
 */
#include "engine/core/LogEscape.h"

namespace engine {
namespace {

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += prefix;
  // Highest digit first: 0x1b with two digits takes shift 4 for "1", then shift 0 for "b".
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// Length of the UTF-8 sequence led by `lead`, 1 for a stray byte.
std::size_t sequenceLength(unsigned char lead) {
  // Bytes from 0xF8 up fail this test and get 1 from the next; continuation bytes (0x80 to 0xBF)
  // fall through to the last return.
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

const char* namedEscape(unsigned char byte) {
  switch (byte) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    case '\\': return "\\\\";
    default: return nullptr;
  }
}

}  // namespace

std::string OutsideTextForLog(std::string_view text, std::size_t maxChars) {
  std::string out;
  out.reserve(text.size() < maxChars ? text.size() : maxChars);
  std::size_t chars = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // Tested only while input remains, so text of exactly maxChars characters gets no ellipsis. An
    // escape counts as one character, however long it is written.
    if (chars == maxChars) {
      out += "\xE2\x80\xA6";
      return out;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    ++chars;
    if (const char* named = namedEscape(byte)) {
      out += named;
      ++i;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) {
      appendHex(out, "\\x", byte, 2);
      ++i;
      continue;
    }
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    std::size_t length = sequenceLength(byte);
    // The bound is checked first, so the loop below never reads past the end.
    bool whole = i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (length == 1 || !whole) {
      // Not UTF-8: the byte is shown, not passed on.
      appendHex(out, "\\x", byte, 2);
      // Only the lead byte is consumed, so what follows is judged afresh: E2 41 becomes "\xe2A".
      ++i;
      continue;
    }
    // C1 controls (U+0080..U+009F, CSI among them) are escaped like C0 ones.
    if (byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      appendHex(out, "\\u", static_cast<unsigned char>(text[i + 1]), 4);
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

}  // namespace engine
