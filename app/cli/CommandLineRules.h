#pragma once

// What every Velquiz program's command line shares: usage errors exit 2 with one line that
// names the flag, unsigned values refuse signs and overflow, ports are 0 to 65535.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace velquiz_cli {

constexpr int kUsageError = 2;

// The exit code for a parse that threw: 0 after --help or --version (printed by CLI11), else
// kUsageError after one line on stderr.
inline int ExitForParseError(const CLI::App& app, const CLI::ParseError& error) {
  if (error.get_exit_code() == 0) return app.exit(error);
  std::fprintf(stderr, "%s: %s (see %s --help)\n", app.get_name().c_str(), error.what(), app.get_name().c_str());
  return kUsageError;
}

// Parses the command line; the exit code to leave with when the program should not go on (0
// after --help or --version, kUsageError after a usage error), nothing when it should.
inline std::optional<int> Parse(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return ExitForParseError(app, error);
  }
  return std::nullopt;
}

// A whole number from 0 to 2^64 - 1 written with digits only: strtoull would take "-5" as a
// huge number, which CLI11 then clamps or wraps.
inline CLI::Validator UnsignedText() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::uint64_t value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || text.front() == '-' || text.front() == '+' || error != std::errc() || stop != end)
          return "expected a whole number from 0 to 18446744073709551615, not '" + text + "'";
        return {};
      },
      "UINT");
}

inline CLI::Validator PortNumber() { return CLI::Range(0, 65535).description("PORT in [0 - 65535]"); }

}  // namespace velquiz_cli
