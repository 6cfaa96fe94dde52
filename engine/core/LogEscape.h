#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Text from outside (a server's answer, a header, a peer's error) as one log line may show it:
// control characters, newlines and backslashes as escapes ("\n", "\x1b", "\\"), so that it can
// never start a line of its own or drive the terminal, and cut after `maxChars` characters with
// "…" so that a large answer cannot flood the log. A cut never splits a UTF-8 sequence.
std::string OutsideTextForLog(std::string_view text, std::size_t maxChars = 200);

}  // namespace engine
