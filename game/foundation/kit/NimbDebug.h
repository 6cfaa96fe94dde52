#pragma once

#include <string_view>

namespace NimbKit {

// A compile-time switch for debug lines. Off in this game, so the calls cost nothing.
class NimbDebug {
 public:
  static constexpr bool isLog = false;
  static constexpr std::string_view PREFIX = "### [DEBUG]: ";

  static void Log(std::string_view msg);
  static void LogWarning(std::string_view msg);
  static void LogError(std::string_view msg);
};

}  // namespace NimbKit
