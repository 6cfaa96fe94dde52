#include <gtest/gtest.h>

#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>

#include "engine/session/SessionFile.h"
#include "game/services/FirebaseCrashlytics.h"
#include "game/services/FirebaseMessagingController.h"
#include "platform/crash/CrashReporter.h"
#include "platform/crash/CrashSymbols.h"
#include "platform/firebase/DesktopMessaging.h"
#include "services/ServicesFixture.h"
#include "services/VelquizProcess.h"
#include "support/Files.h"

namespace {

using namespace services_testing;

class MessagingTest : public ServicesWorld {};

TEST_F(MessagingTest, TheTokenAndEveryMessageAreLoggedOnceTheSdkIsUsable) {
  auto& messaging = backend->desktopMessaging();
  messaging.inject({"early-sender", "m-1", {}});  // before anyone listens: kept for the first listener
  load({object("FirebaseInitializer"), object("FirebaseMessagingController"), object("FirebaseCrashlytics")});
  settle(0.2);
  // The log is read only after the backend is idle, as messages may still be on their way before
  // that.
  ASSERT_TRUE(messaging.waitIdle());
  EXPECT_TRUE(Velquiz::FirebaseMessagingController::instance()->_isReady);
  EXPECT_TRUE(world().FindObjectOfType<Velquiz::FirebaseCrashlytics>()->_isFirebaseReady);
  EXPECT_TRUE(log.contains("Crashlytics Init"));
  EXPECT_TRUE(log.contains("[Firebase]: Subscribe events"));
  EXPECT_TRUE(log.contains("[Firebase]: READY"));
  EXPECT_TRUE(log.contains("[Firebase]: Received Registration Token: "));
  EXPECT_EQ(log.countContaining(messaging.registrationToken()), 0u) << "the token is never written out";
  EXPECT_TRUE(log.contains("[Firebase]: From: early-sender"));
  EXPECT_TRUE(log.contains("[Firebase]: Message ID: m-1"));

  messaging.inject({"backend", "", {{"k", "v"}}});
  ASSERT_TRUE(messaging.waitIdle());
  EXPECT_TRUE(log.contains("[Firebase]: From: backend"));
  EXPECT_TRUE(log.contains("[Firebase]: Message ID: desktop-1"));
  EXPECT_TRUE(platform::crash::CrashReporter::armed()) << "armed once the SDK was usable";
}

// A velquiz child process, its standard error read as it runs.
class Child {
 public:
  explicit Child(const fs::path& data) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;  // no other child holds the pipe open
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(pipeFds[1], STDERR_FILENO);
      const int devNull = ::open("/dev/null", O_WRONLY);
      ::dup2(devNull, STDOUT_FILENO);
      ::close(pipeFds[0]);
      const std::string program = velquizProgram().string();
      const std::string folder = data.string();
      ::execl(program.c_str(), program.c_str(), "--headless", "-v", "--data-dir", folder.c_str(), "--device-id",
              "crash-test", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    fd_ = pipeFds[0];
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  // Reads until `text` has appeared (bounded by real time: the child runs for real).
  bool waitFor(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (output_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[4096];
      const ssize_t n = ::read(fd_, buffer, sizeof(buffer));
      if (n <= 0) return false;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  // Sends the signal and waits for the end: true when the process died of it, or (a
  // sanitizer's handler taking over after the report) ended with a failure code.
  bool killWith(int sig) {
    ::kill(pid_, sig);
    // Read on until every writer is gone: the run logs on, and after the report a sanitizer
    // writes its own; either would block for good on a full pipe.
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof(buffer))) != 0;)
      if (n > 0)
        output_.append(buffer, static_cast<std::size_t>(n));
      else if (errno != EINTR)
        break;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFSIGNALED(status) ? WTERMSIG(status) == sig : WIFEXITED(status) && WEXITSTATUS(status) != 0;
  }
  bool started() const { return pid_ > 0 && fd_ >= 0; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool reaped_ = false;
  std::string output_;
};

TEST(CrashReportTest, AFatalSignalLeavesAReadableReportThatTheNextStartLogs) {
  if (!fs::exists(velquizProgram())) GTEST_SKIP() << "velquiz is not built";
  testing_support::TempFolder data;
  {
    Child child(data.path());
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("[Crashlytics]: crash reporting is on"));
    ASSERT_TRUE(child.waitFor("[Firebase]: READY")) << "a few more lines for the report's tail";
    EXPECT_TRUE(child.killWith(SIGSEGV)) << "the process still dies of the signal";
  }
  const auto reports = platform::crash::CrashReporter::waitingReports(data.path() / "crashes");
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = readFile(reports[0]);
  EXPECT_NE(report.find("signal: SIGSEGV (11)"), std::string::npos) << report;
  // The report holds log lines and ids: the user's alone, like its folder.
  EXPECT_EQ(testing_support::modeOf(reports[0]), 0600);
  EXPECT_EQ(testing_support::modeOf(data.path() / "crashes"), 0700);
  EXPECT_NE(report.find("version: 1.0.0"), std::string::npos);
  EXPECT_NE(report.find("product: Velquiz"), std::string::npos);
  const auto trace = report.find("stack trace:\n");
  const auto lines = report.find("last log lines:\n");
  ASSERT_NE(trace, std::string::npos);
  ASSERT_NE(lines, std::string::npos);
  EXPECT_NE(report.substr(trace, lines - trace).find("(_Z"), std::string::npos) << "function names in the trace";
  // The same frames by their C++ names, before the log lines, when the symbolizer's child
  // finished in its time (a loaded machine or a sanitizer may make it too slow; the section
  // itself is checked by CrashSymbolsTest).
  if (const auto demangled = report.find("stack trace, demangled:\n"); demangled != std::string::npos) {
    EXPECT_LT(demangled, lines);
    EXPECT_NE(
        report.substr(demangled, lines - demangled).find("platform::crash::onFatalSignal(int, siginfo_t*, void*)"),
        std::string::npos)
        << report;
  }
  EXPECT_NE(report.find("[Crashlytics]: crash reporting is on", lines), std::string::npos);
  EXPECT_NE(report.find("end of report"), std::string::npos);
  // It names the session the run was recording, which the handler ended as crashed: a replay of
  // it runs up to the crash.
  const auto named = report.find("session: ");
  ASSERT_NE(named, std::string::npos) << report;
  const auto sessionFile = report.substr(named + 9, report.find(' ', named + 9) - named - 9);
  const auto session = engine::ReadSession(readFile(sessionFile));
  EXPECT_TRUE(session.ok()) << sessionFile << ": line " << session.errorLine << ": " << session.error;
  EXPECT_TRUE(session.crashed);
  EXPECT_EQ(testing_support::modeOf(sessionFile), 0600);
  EXPECT_EQ(testing_support::modeOf(fs::path(sessionFile).parent_path()), 0700);

  const auto next = runVelquiz(data.path(), "--run-for 3");
  ASSERT_EQ(next.exitCode, 0);
  EXPECT_NE(next.err.find("[Crashlytics]: a crash report from an earlier run is waiting: " + reports[0].string()),
            std::string::npos);
  EXPECT_TRUE(platform::crash::CrashReporter::waitingReports(data.path() / "crashes").empty());
  EXPECT_TRUE(fs::exists(data.path() / "crashes" / "sent" / reports[0].filename()));
}

// The symbolizer's section, written in this process: no child, no time limit.
TEST(CrashSymbolsTest, AWholeReportGetsItsFramesByTheirCppNamesBeforeTheLogLines) {
  testing_support::TempFolder folder;
  const fs::path report = folder.path() / "crash.crash";
  const fs::path scratch = folder.path() / "crash.part";
  const std::string head = "signal: SIGSEGV (11)\nstack trace:\n  raw frames\n";
  const std::string tail = "last log lines:\n  [Log] a line\nend of report\n";
  void* frames[8];
  const int count = ::backtrace(frames, 8);
  ASSERT_GT(count, 0);
  struct Case {
    const char* name;
    std::string text;
    bool symbolized;
  };
  for (const Case& c : {Case{"a whole report", head + tail, true}, Case{"one cut before its log lines", head, false}}) {
    SCOPED_TRACE(c.name);
    std::ofstream(report, std::ios::binary | std::ios::trunc) << c.text;
    platform::crash::WriteSymbolizedTrace(report.c_str(), scratch.c_str(), frames, count);
    const std::string after = readFile(report);
    EXPECT_FALSE(fs::exists(scratch));
    if (!c.symbolized) {
      EXPECT_EQ(after, c.text) << "left as it was";
      continue;
    }
    const auto section = after.find("stack trace, demangled:\n");
    ASSERT_NE(section, std::string::npos) << after;
    EXPECT_EQ(after.substr(0, section), head);
    EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
    // The first frame is this test's body, by its C++ name, in this program.
    const std::string trace = after.substr(section, after.size() - tail.size() - section);
    EXPECT_NE(trace.find("  #0 0x"), std::string::npos) << trace;
    EXPECT_NE(trace.find("_Test::TestBody()"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" in tests_services"), std::string::npos) << trace;
  }
}

}  // namespace
