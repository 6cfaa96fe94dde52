/*
 * Appends log entries to a file and rotates it by size. LogFile::open prepares the folder, opens
 * the file and narrows the numbered older ones before it builds the object. From then on write,
 * under the mutex, checks the size, calls rotate when the line would not fit, and appends.
 */
#include "engine/core/LogFile.h"

#include "engine/core/AppendFile.h"
#include "engine/core/PrivateFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {

std::filesystem::path LogFile::defaultPath() {
  // A relative XDG_STATE_HOME is invalid and ignored.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
    return std::filesystem::path(state) / "velquiz" / "velquiz.log";
  // Without a usable HOME the path is relative to the working directory.
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "state" / "velquiz" / "velquiz.log";
}

std::shared_ptr<LogFile> LogFile::open(const std::filesystem::path& path, std::string& error, std::uintmax_t maxBytes,
                                       int keep) {
  std::error_code ec;
  if (path.has_parent_path() && !std::filesystem::exists(path.parent_path(), ec) &&
      !MakePrivateFolder(path.parent_path(), ec)) {
    error = ec.message();
    return nullptr;
  }
  const int fd = OpenRegularForAppend(path, error, 0600);
  if (fd < 0) return nullptr;
  // The files rotated out by earlier runs hold log lines too.
  if (keep < 1) keep = 1;
  for (int n = 1; n <= keep; ++n) {
    std::string ignored;
    NarrowToOwner(std::filesystem::path(path.string() + "." + std::to_string(n)), ignored);
  }
  struct stat info {};
  ::fstat(fd, &info);
  // Starting from the size on disk makes lines of earlier runs count towards the limit.
  return std::shared_ptr<LogFile>(new LogFile(path, fd, static_cast<std::uintmax_t>(info.st_size), maxBytes, keep));
}

LogFile::LogFile(std::filesystem::path path, int fd, std::uintmax_t size, std::uintmax_t maxBytes, int keep)
    : path_(std::move(path)), fd_(fd), size_(size), maxBytes_(maxBytes), keep_(keep) {}

LogFile::~LogFile() {
  if (fd_ >= 0) ::close(fd_);
}

void LogFile::write(const LogEntry& entry) {
  std::string line;
  // The longest decoration, "[Warning] " and the newline, takes 11 characters.
  line.reserve(entry.message.size() + 12);
  line += '[';
  line += ToString(entry.level);
  line += "] ";
  line += entry.message;
  line += '\n';
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return;
  // With a limit of 100 and 90 bytes written, a 10-byte line still fits and an 11-byte one
  // rotates. An empty file is never rotated, so a line longer than the limit is written whole.
  if (size_ > 0 && size_ + line.size() > maxBytes_) rotate();
  // When rotate could not reopen the file, this line and all later ones are dropped.
  if (fd_ < 0) return;
  // One write per line, so that lines of other processes logging to the same file interleave
  // whole; a full disk loses lines, never the game.
  const ssize_t written = ::write(fd_, line.data(), line.size());
  if (written > 0) size_ += static_cast<std::uintmax_t>(written);
}

// The caller must hold the mutex, since the descriptor and size change here.
void LogFile::rotate() {
  ::close(fd_);
  fd_ = -1;
  std::error_code ec;
  const auto numbered = [this](int n) { return std::filesystem::path(path_.string() + "." + std::to_string(n)); };
  std::filesystem::remove(numbered(keep_), ec);
  // Highest number first, so that no file overwrites one not yet moved: with three kept, 2 becomes
  // 3, then 1 becomes 2. Gaps in the series only set the ignored error code.
  for (int n = keep_ - 1; n >= 1; --n) std::filesystem::rename(numbered(n), numbered(n + 1), ec);
  std::filesystem::rename(path_, numbered(1), ec);
  std::string error;
  fd_ = OpenRegularForAppend(path_, error, 0600);
  size_ = 0;
}

}  // namespace engine
