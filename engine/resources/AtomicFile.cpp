/*
 * Replaces a file by filling a temporary one beside it, then flushing, closing and renaming, in
 * that order, so the final name never points at bytes that are not yet on disk. A failed step
 * removes the temporary file and reports the reason.
 */
#include "engine/resources/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Closes a descriptor once; close() reports late write errors, so its result counts.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool close() {
    const int fd = fd_;
    // Cleared before closing, so the destructor can't close the same number again after another
    // thread has been given it.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// write() may take only part of the text: if 4 of 10 bytes go out, the loop goes on with the other
// 6. A call interrupted by a signal is repeated.
bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool fail(std::string* error, std::string_view step) {
  if (error) *error = std::string(step) + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text, std::string* error) {
  const std::string pattern = file.string() + ".tmp-XXXXXX";
  // mkostemp puts the chosen name into this buffer, so it must be writable and end in a null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  Descriptor out(::mkostemp(name.data(), O_CLOEXEC));
  if (out.get() < 0) return fail(error, "create temporary file");
  const auto discard = [&](std::string_view step) {
    // Builds the message first, because unlink may overwrite errno.
    const bool result = fail(error, step);
    ::unlink(name.data());
    return result;
  };
  if (!writeAll(out.get(), text)) return discard("write");
  if (::fsync(out.get()) != 0) return discard("flush");
  if (!out.close()) return discard("close");
  if (std::rename(name.data(), file.c_str()) != 0) return discard("rename");
  // The rename itself is durable only once the folder is flushed too.
  const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir.get() >= 0) ::fsync(dir.get());
  return true;
}

}  // namespace engine
