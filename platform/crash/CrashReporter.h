#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform::crash {

// The crash-reporting client. Once armed, a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) writes a report to the crash folder before the process dies: the signal, a
// symbolised stack trace of the thread that took it, the build version and the last log
// lines. The handler only uses async-signal-safe calls (open, write, rename, backtrace on a
// preloaded unwinder, sigaction, _Fork, alarm, raise); everything else is prepared when
// arming. It never hangs: an alarm ends the process if the report takes more than a few
// seconds. The symbolised trace is the one part that may be missing (its child is given a
// second and a half). After the report the signal goes on to the handler that was there before
// (a sanitizer's, or the default one, which ends the process).
class CrashReporter {
 public:
  static constexpr const char* REPORT_EXTENSION = ".crash";
  static constexpr int LOG_LINES = 40;

  struct Options {
    std::filesystem::path folder;  // reports go here; made when missing
    std::string version;           // the build version written into every report
    std::string product;
  };

  // Installs the handlers (again with new options when already armed) and logs every report
  // left by an earlier run, which then moves to the folder's "sent" subfolder. False, with an
  // error line, when the folder cannot be made.
  static bool arm(const Options& options);
  // Keeps the last log lines for a report from now on (arming does it too).
  static void recordLog();
  // The session file being recorded: named in every report (so that the crash can be replayed)
  // and ended by the handler with a line saying the run crashed. Before arming.
  static void setSessionFile(std::string path);
  // Puts the earlier handlers back and stops keeping log lines. Safe to call when not armed.
  static void disarm();
  static bool armed();

  // Reports in `folder` that no start has logged yet, oldest first.
  static std::vector<std::filesystem::path> waitingReports(const std::filesystem::path& folder);
};

}  // namespace platform::crash
