#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace engine {

// Opens `path` for appending, made with `mode` when missing (an existing file with rights beyond
// `mode` loses them), and only if it is a regular file:
// the open is non-blocking, so a FIFO with no reader fails at once instead of hanging, and a
// FIFO, device or folder is refused. The descriptor, or -1 with `error` set.
int OpenRegularForAppend(const std::filesystem::path& path, std::string& error, mode_t mode);

}  // namespace engine
