#include "platform/crash/CrashSymbols.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace platform::crash {
namespace {

std::string demangled(const char* name) {
  if (!name) return "??";
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(name);
}

std::string frameLine(Dwfl* dwfl, int index, std::uintptr_t address) {
  // A return address points after its call; the call's own line is the one before.
  const Dwarf_Addr pc = index > 0 ? address - 1 : address;
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(address));
  std::string line = "  #" + std::to_string(index) + " " + hex;
  Dwfl_Module* module = dwfl ? dwfl_addrmodule(dwfl, pc) : nullptr;
  if (!module) return line + " ??\n";
  line.append(" ").append(demangled(dwfl_module_addrname(module, pc)));
  if (Dwfl_Line* source = dwfl_module_getsrc(module, pc)) {
    int number = 0;
    if (const char* file = dwfl_lineinfo(source, nullptr, &number, nullptr, nullptr, nullptr))
      line += " at " + std::string(file) + ":" + std::to_string(number);
  }
  const char* moduleName = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (moduleName) {
    std::string name = moduleName;
    line += " in " + name.substr(name.find_last_of('/') + 1);
  }
  return line + "\n";
}

}  // namespace

void WriteSymbolizedTrace(const char* reportPath, const char* scratchPath, void* const* frames, int count) {
  std::string report;
  {
    std::ifstream in(reportPath, std::ios::binary);
    if (!in) return;
    report.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const auto at = report.find("last log lines:\n");
  if (at == std::string::npos) return;

  static const Dwfl_Callbacks callbacks = {
      .find_elf = dwfl_linux_proc_find_elf,
      .find_debuginfo = dwfl_standard_find_debuginfo,
      .section_address = nullptr,
      .debuginfo_path = nullptr,
  };
  Dwfl* dwfl = dwfl_begin(&callbacks);
  // A forked child has its parent's mappings, so its own map describes the crashed process.
  if (dwfl && (dwfl_linux_proc_report(dwfl, ::getpid()) != 0 || dwfl_report_end(dwfl, nullptr, nullptr) != 0)) {
    dwfl_end(dwfl);
    dwfl = nullptr;
  }
  std::string section = "stack trace, demangled:\n";
  for (int i = 0; i < count; ++i) section += frameLine(dwfl, i, reinterpret_cast<std::uintptr_t>(frames[i]));
  if (dwfl) dwfl_end(dwfl);

  report.insert(at, section);
  const int fd = ::open(scratchPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::size_t written = 0;
  while (written < report.size()) {
    const ssize_t n = ::write(fd, report.data() + written, report.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool whole = written == report.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (whole)
    ::rename(scratchPath, reportPath);
  else
    ::unlink(scratchPath);
}

void SymbolizeInChild(const char* reportPath, const char* scratchPath, void* const* frames, int count) {
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer takes the child for the signal handler it was forked from and reports
  // every allocation of the symbolizer as unsafe: the child would never finish in time.
  (void)reportPath, (void)scratchPath, (void)frames, (void)count;
  return;
#endif
  // _Fork, not fork: fork runs the atfork handlers and takes the allocator's locks (a
  // sanitizer's fork every lock of its runtime), which the crashed thread may itself hold.
  // A child that inherits a held lock just hangs, and is killed below.
  const pid_t child = ::_Fork();
  if (child < 0) return;
  if (child == 0) {
    ::alarm(2);  // the child never outlives a stuck symbolization for long
    WriteSymbolizedTrace(reportPath, scratchPath, frames, count);
    ::_exit(0);
  }
  // Polled with nanosleep: both are safe in a signal handler, unlike a timed wait.
  const struct timespec pause { 0, 10 * 1000 * 1000 };
  for (int i = 0; i < 150; ++i) {
    if (::waitpid(child, nullptr, WNOHANG) == child) return;
    ::nanosleep(&pause, nullptr);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

}  // namespace platform::crash
