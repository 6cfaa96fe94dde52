#include "platform/crash/CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/PrivateFiles.h"
#include "engine/session/SessionFile.h"
#include "engine/time/DateTime.h"
#include "platform/crash/CrashSymbols.h"

namespace platform::crash {

void onFatalSignal(int sig, siginfo_t* info, void* context);

namespace {

constexpr std::array<int, 5> kSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kLineSize = 240;
constexpr std::size_t kPathSize = 1024;
// The most the report may take: writing it, and the symbolizer's second and a half.
constexpr unsigned kHandlerSeconds = 10;

const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

// Everything the handler needs, prepared in advance in fixed storage.
struct Prepared {
  // Fixed arrays, because a crash can strike in the middle of an allocation, and the handler must
  // not need the heap.
  char partPath[kPathSize] = {};
  char finalPath[kPathSize] = {};
  char header[2048] = {};
  std::size_t headerLength = 0;
  struct sigaction previous[kSignals.size()] = {};
};
Prepared prepared;
std::atomic<bool> isArmed{false};
std::mutex armMutex;      // arming may happen on the SDK's thread
std::string sessionFile;  // guarded by armMutex
// Set by the first fatal signal and not cleared again: a crash while the report is being written,
// or on another thread, skips the report and goes straight to the earlier handler.
std::atomic_flag inHandler = ATOMIC_FLAG_INIT;

// The last log lines, in fixed slots; written under a lock, read by the handler without one.
struct LogRing {
  std::mutex mutex;
  char lines[CrashReporter::LOG_LINES][kLineSize] = {};
  // Counts the lines written so far; the slot is this count modulo LOG_LINES. With 44 lines
  // written, the next one goes to slot 4.
  std::atomic<unsigned> next{0};
};
LogRing ring;

class RingSink final : public engine::LogSink {
 public:
  void write(const engine::LogEntry& entry) override {
    std::lock_guard lock(ring.mutex);
    const unsigned slot = ring.next.load() % CrashReporter::LOG_LINES;
    std::string text = std::string("[") + engine::ToString(entry.level) + "] " + entry.message;
    // One entry must stay one line in the report.
    std::replace(text.begin(), text.end(), '\n', ' ');
    const std::size_t n = std::min(text.size(), kLineSize - 1);
    std::memcpy(ring.lines[slot], text.data(), n);
    ring.lines[slot][n] = '\0';
    // Raised only after the text and its end mark are in place, so the handler does not count a
    // new line before it is complete.
    ring.next.store(ring.next.load() + 1);
  }
};
std::shared_ptr<RingSink> sink;

void writeAll(int fd, const char* text, std::size_t length) {
  // write may take just part of the text, so the rest is offered again. An error or a zero drops
  // the remainder, as the handler has nowhere to report it.
  while (length > 0) {
    const ssize_t n = ::write(fd, text, length);
    if (n <= 0) return;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}
void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

// Formats by hand, since the printf family is not async-signal-safe. Digits fill the buffer from
// its end: for -42, i goes from 24 to 23 for "2", 22 for "4" and 21 for the sign, and three bytes
// are written.
void writeNumber(int fd, long value) {
  char digits[24];
  int i = sizeof(digits);
  const bool negative = value < 0;
  // Negated as unsigned, because the smallest long has no positive counterpart and negating it
  // would overflow.
  unsigned long v = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  // The body runs at least once so that 0 gives a digit; the bound on i keeps a place for the
  // sign.
  do {
    digits[--i] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 && i > 1);
  if (negative) digits[--i] = '-';
  writeAll(fd, digits + i, sizeof(digits) - static_cast<std::size_t>(i));
}

std::size_t signalIndex(int sig) {
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    if (kSignals[i] == sig) return i;
  return 0;
}

bool copyPath(char (&out)[kPathSize], const std::filesystem::path& path) {
  const std::string text = path.string();
  // Equal length is refused too, as the end mark needs a byte: 1023 characters is the longest path
  // that fits.
  if (text.size() >= kPathSize) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

void logWaitingReports(const std::filesystem::path& folder) {
  const auto sentFolder = folder / "sent";
  for (const auto& report : CrashReporter::waitingReports(folder)) {
    engine::Log::warning("[Crashlytics]: a crash report from an earlier run is waiting: " + report.string());
    std::error_code ec;
    engine::MakePrivateFolder(sentFolder, ec);
    // Reports hold log lines and ids; ones written by older runs were readable by others.
    std::string ignored;
    engine::NarrowToOwner(report, ignored);
    std::filesystem::rename(report, sentFolder / report.filename(), ec);
  }
}

}  // namespace

// Outside the anonymous namespace, so that the executable exports its name: every report's
// trace then starts at a named frame, whichever thread took the signal.
void onFatalSignal(int sig, siginfo_t* info, void* context) {
  if (!inHandler.test_and_set()) {
    // Whatever blocks below (a lock the crash left held, a stuck disk), the process ends within
    // seconds instead of hanging: SIGALRM's default action ends it.
    struct sigaction alarmDefault {};
    alarmDefault.sa_handler = SIG_DFL;
    ::sigaction(SIGALRM, &alarmDefault, nullptr);
    ::alarm(kHandlerSeconds);
    const int fd = ::open(prepared.partPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      writeText(fd, "signal: ");
      writeText(fd, signalName(sig));
      writeText(fd, " (");
      writeNumber(fd, sig);
      writeText(fd, ")\n");
      if (info) {
        writeText(fd, "code: ");
        writeNumber(fd, info->si_code);
        writeText(fd, "\nsender pid: ");
        writeNumber(fd, info->si_pid);
        writeText(fd, "\n");
      }
      writeText(fd, "thread: ");
      writeNumber(fd, static_cast<long>(::syscall(SYS_gettid)));
      writeText(fd, "\n");
      writeAll(fd, prepared.header, prepared.headerLength);
      writeText(fd, "stack trace:\n");
      void* frames[64];
      const int count = ::backtrace(frames, 64);
      ::backtrace_symbols_fd(frames, count, fd);
      writeText(fd, "last log lines:\n");
      const unsigned next = ring.next.load();
      const unsigned lines = std::min<unsigned>(next, CrashReporter::LOG_LINES);
      for (unsigned i = next - lines; i != next; ++i) {
        writeText(fd, "  ");
        writeText(fd, ring.lines[i % CrashReporter::LOG_LINES]);
        writeText(fd, "\n");
      }
      writeText(fd, "end of report\n");
      ::fsync(fd);
      ::close(fd);
      ::rename(prepared.partPath, prepared.finalPath);
      // The raw report is safe; the names of its frames come from a child that may not finish.
      SymbolizeInChild(prepared.finalPath, prepared.partPath, frames, count);
    }
    engine::WriteCrashedSessionEnd();
    // The handler before ours (a sanitizer's report) takes as long as it takes.
    ::alarm(0);
  }
  // On to the handler that was there before; if it comes back, the default action ends us.
  const struct sigaction& previous = prepared.previous[signalIndex(sig)];
  ::sigaction(sig, &previous, nullptr);
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction) previous.sa_sigaction(sig, info, context);
  } else if (previous.sa_handler != SIG_IGN && previous.sa_handler != SIG_DFL && previous.sa_handler) {
    previous.sa_handler(sig);
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  ::_exit(128 + sig);
}

// A missing folder sets ec and yields an empty list. The walk does not enter subfolders, so
// reports already moved to "sent" are left out.
std::vector<std::filesystem::path> CrashReporter::waitingReports(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == REPORT_EXTENSION) out.push_back(entry.path());
  // The names begin with the run's start in Unix seconds, so path order is start order while those
  // numbers have equal length.
  std::sort(out.begin(), out.end());
  return out;
}

// The caller holds armMutex.
static void disarmLocked() {
  if (isArmed.exchange(false))
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &prepared.previous[i], nullptr);
  if (sink) engine::Log::removeSink(sink);
  sink.reset();
}

// The caller holds armMutex. An existing sink is kept, so lines recorded before arming stay in the
// ring and no entry is stored twice.
static void recordLogLocked() {
  if (sink) return;
  sink = std::make_shared<RingSink>();
  engine::Log::addSink(sink);
}

void CrashReporter::setSessionFile(std::string path) {
  std::lock_guard lock(armMutex);
  sessionFile = std::move(path);
}

void CrashReporter::recordLog() {
  std::lock_guard lock(armMutex);
  recordLogLocked();
}

bool CrashReporter::arm(const Options& options) {
  std::lock_guard lock(armMutex);
  std::error_code ec;
  if (!engine::MakePrivateFolder(options.folder, ec)) {
    engine::Log::error("[Crashlytics]: cannot make the crash folder " + options.folder.string() + ": " + ec.message());
    return false;
  }
  if (isArmed.exchange(false))
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &prepared.previous[i], nullptr);
  logWaitingReports(options.folder);

  // The wall clock, whatever a test has made of the game's "now".
  const auto sinceEpoch =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
  const engine::DateTime started(engine::DateTime::kUnixEpochTicks + sinceEpoch.count() / 100);
  const std::string stem =
      "crash-" + std::to_string(static_cast<long long>(started.ToUnixSeconds())) + "-" + std::to_string(::getpid());
  if (!copyPath(prepared.finalPath, options.folder / (stem + REPORT_EXTENSION)) ||
      !copyPath(prepared.partPath, options.folder / (stem + ".part"))) {
    engine::Log::error("[Crashlytics]: the crash folder's path is too long: " + options.folder.string());
    return false;
  }
  std::string header = "product: " + options.product + "\nversion: " + options.version +
                       "\npid: " + std::to_string(::getpid()) + "\nstarted: " + started.ToIsoString() + "\n";
  if (!sessionFile.empty()) header += "session: " + sessionFile + " (replay: velquiz --replay " + sessionFile + ")\n";
  const std::size_t n = std::min(header.size(), sizeof(prepared.header) - 1);
  std::memcpy(prepared.header, header.data(), n);
  prepared.headerLength = n;

  // The first backtrace loads the unwinder; done now, so the handler never allocates for it.
  void* warmUp[4];
  ::backtrace(warmUp, 4);

  recordLogLocked();

  struct sigaction action {};
  action.sa_sigaction = onFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &prepared.previous[i]);
  isArmed.store(true);
  engine::Log::log("[Crashlytics]: crash reporting is on; reports go to " + options.folder.string());
  return true;
}

void CrashReporter::disarm() {
  std::lock_guard lock(armMutex);
  disarmLocked();
}

bool CrashReporter::armed() { return isArmed.load(); }

}  // namespace platform::crash
