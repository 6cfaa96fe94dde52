#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

// Writes log lines that all begin with one prefix, as the classes that mark their lines
// ("###VpnCheck: ...") do; the prefix is written as given, separator included.
class PrefixedLog {
 public:
  explicit PrefixedLog(std::string prefix) : prefix_(std::move(prefix)) {}

  // The line as it is written: the prefix, then the message.
  std::string line(std::string_view message) const;

  void log(std::string_view message) const { write(LogLevel::Log, message); }
  void warning(std::string_view message) const { write(LogLevel::Warning, message); }
  void error(std::string_view message) const { write(LogLevel::Error, message); }
  void write(LogLevel level, std::string_view message) const { Log::write(level, line(message)); }

 private:
  std::string prefix_;
};

}  // namespace engine
