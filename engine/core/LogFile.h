#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Log.h"

namespace engine {

// The whole log in a file, "[Level] message" per line, kept to a size: once the file passes
// `maxBytes` it becomes FILE.1 (FILE.1 becomes FILE.2, ...; the oldest of `keep` goes). The
// files are private to the user (0600, narrowed on open when an earlier run left them wider;
// the folder 0700 when made here) and must be regular files: a FIFO or a device would block
// or swallow the log.
class LogFile final : public LogSink {
 public:
  static constexpr std::uintmax_t kDefaultMaxBytes = 1 << 20;
  static constexpr int kDefaultKeep = 3;

  // Null, with `error` set, when the file cannot be opened as a regular file.
  static std::shared_ptr<LogFile> open(const std::filesystem::path& path, std::string& error,
                                       std::uintmax_t maxBytes = kDefaultMaxBytes, int keep = kDefaultKeep);
  ~LogFile() override;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  void write(const LogEntry& entry) override;

  // $XDG_STATE_HOME/velquiz/velquiz.log, or ~/.local/state/velquiz/velquiz.log.
  static std::filesystem::path defaultPath();

 private:
  LogFile(std::filesystem::path path, int fd, std::uintmax_t size, std::uintmax_t maxBytes, int keep);
  void rotate();

  std::mutex mutex_;
  std::filesystem::path path_;
  int fd_ = -1;
  std::uintmax_t size_ = 0;
  std::uintmax_t maxBytes_;
  int keep_;
};

}  // namespace engine
