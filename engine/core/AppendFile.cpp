#include "engine/core/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

int OpenRegularForAppend(const std::filesystem::path& path, std::string& error, mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = "not a regular file";
    return -1;
  }
  // A file left by an earlier run with more rights than `mode` gives is narrowed to it.
  if ((info.st_mode & 0777 & ~mode) != 0) ::fchmod(fd, info.st_mode & mode & 0777);
  return fd;
}

}  // namespace engine
