#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velquiz_app {

struct WindowSize {
  int width = 540;
  int height = 960;
};

// Everything the `velquiz` command line can set.
struct CommandLine {
  bool headless = false;
  std::optional<double> runFor;
  std::optional<std::string> dataDir;
  std::optional<std::string> assetsDir;
  std::optional<std::string> settingsFile;
  std::optional<std::string> deviceId;
  std::optional<std::string> language;
  std::optional<std::uint64_t> seed;
  std::string scene = "scenes/Game";
  std::optional<std::string> screenshot;
  std::optional<std::string> script;
  std::optional<int> autoplay;
  double botAccuracy = 0.8;
  std::optional<std::string> consent;
  std::optional<std::string> analyticsLog;
  // The wall clock's start (ISO 8601 with Z or an offset); it then follows the run's clock.
  std::optional<std::string> now;
  // How the social login answers without its dialog: ok, cancel or fail.
  std::optional<std::string> socialLogin;
  std::optional<std::string> adsProfile;
  std::optional<std::string> adsTrace;
  double botHints = 0.3;
  WindowSize size;
  std::optional<std::string> fakeInterfaces;  // "tun0,eth0,wlan0:down": the network interfaces to report
  // Least level shown on the terminal: "log", "warning" or "error"; the log file has every line.
  std::string logLevel = "warning";
  // The log file; empty for none, unset for the default (engine::LogFile::defaultPath()).
  std::optional<std::string> logFile;
  // Session files: the run's inputs recorded to, or replayed from (see docs/testing.md).
  std::optional<std::string> record;
  std::optional<std::string> replay;
  // Replaying a window run: whether that run was given --screenshot (which opens the VPN gate).
  std::optional<bool> recordedScreenshot;
};

// Parses argv; on --help or an error prints to the console and returns the exit code to use.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out);

}  // namespace velquiz_app
