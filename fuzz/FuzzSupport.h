#pragma once
// What the fuzz targets share: quiet logs, a scratch folder of their own for files that
// readers insist on opening, and the input as text.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/resources/Resources.h"

namespace fuzz_support {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A folder made at first use and removed when the process ends normally.
inline const std::filesystem::path& scratch() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      // Targets write their input to a file for every run: in memory (/dev/shm) that costs a
      // quarter of what a disk-backed temporary folder does on a busy machine.
      std::error_code error;
      const std::filesystem::path memory = "/dev/shm";
      const auto base = std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0
                            ? memory
                            : std::filesystem::temp_directory_path();
      std::string pattern = (base / "velquiz-fuzz-XXXXXX").string();
      if (char* made = ::mkdtemp(pattern.data())) path = made;
    }
    ~Folder() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  };
  static Folder folder;
  return folder.path;
}

inline void writeFile(const std::filesystem::path& file, std::string_view contents) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

// Logs off; assets under the scratch folder ("assets/") and game data in it ("data/").
inline void isolate() {
  engine::Log::setStderrEnabled(false);
  std::filesystem::create_directories(scratch() / "assets");
  std::filesystem::create_directories(scratch() / "data");
  engine::Resources::setRoot(scratch() / "assets");
  engine::DeviceInfo::setPersistentDataPath(scratch() / "data");
  engine::DeviceInfo::setDeviceUniqueIdentifier("fuzz-device");
}

// Splits the input at the first `divider` byte: two texts for readers of two files.
inline std::pair<std::string_view, std::string_view> splitOnce(std::string_view input, char divider = '\0') {
  const auto at = input.find(divider);
  if (at == std::string_view::npos) return {input, {}};
  return {input.substr(0, at), input.substr(at + 1)};
}

}  // namespace fuzz_support
