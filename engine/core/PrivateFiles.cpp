/*
 * Creates folders and files with owner-only rights and takes group and other rights from existing
 * ones. The narrowing masks the current mode with 0700, so it removes rights and never adds any:
 * 0644 becomes 0600, 0555 becomes 0500.
 */
#include "engine/core/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool MakePrivateFolder(const std::filesystem::path& folder, std::error_code& ec) {
  ec.clear();
  // An empty path, such as the parent of a bare file name, needs no folder and counts as success.
  if (folder.empty()) return true;
  struct stat info {};
  // stat follows symbolic links, so a link to a folder passes as that folder.
  if (::stat(folder.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) {
      ec = std::make_error_code(std::errc::not_a_directory);
      return false;
    }
    // Only a folder of this user's is narrowed, and never a shared one like /tmp (sticky).
    const bool ours = info.st_uid == ::geteuid() && (info.st_mode & S_ISVTX) == 0;
    if (ours && (info.st_mode & 077) != 0 && ::chmod(folder.c_str(), info.st_mode & 0700) != 0) {
      ec = std::error_code(errno, std::generic_category());
      return false;
    }
    return true;
  }
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    // The recursion is entered only for a missing parent, which is why existing folders further up
    // keep their mode.
    std::error_code parentError;
    if (!std::filesystem::exists(folder.parent_path(), parentError) && !MakePrivateFolder(folder.parent_path(), ec))
      return false;
  }
  // Another process may make it at the same moment; then it is narrowed like any existing one.
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  if (errno == EEXIST) return MakePrivateFolder(folder, ec);
  ec = std::error_code(errno, std::generic_category());
  return false;
}

void NarrowToOwner(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) ::fchmod(fd, info.st_mode & 0700);
}

bool NarrowToOwner(const std::filesystem::path& path, std::string& error) {
  struct stat info {};
  // A file that cannot be examined, a missing one included, counts as nothing to narrow.
  if (::stat(path.c_str(), &info) != 0 || (info.st_mode & 077) == 0) return true;
  if (::chmod(path.c_str(), info.st_mode & 0700) == 0) return true;
  error = std::strerror(errno);
  return false;
}

std::vector<FileFailure> MakeDatabasePrivate(const std::filesystem::path& file) {
  // O_EXCL makes this succeed only when the database is absent; an existing one is left to the
  // loop below.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  std::vector<FileFailure> failures;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    auto side = file;
    // Appended to the file name without a separator: "a.db" gives "a.db-wal". The empty suffix
    // stands for the database itself.
    side += suffix;
    if (std::string error; !NarrowToOwner(side, error)) failures.push_back({side, error});
  }
  return failures;
}

}  // namespace engine
