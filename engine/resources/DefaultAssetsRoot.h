#pragma once

#include <filesystem>
#include <system_error>

namespace engine {

// Where a program of this build finds the game's assets: an installed program keeps them
// beside itself (bin/velquiz and share/velquiz/assets under one prefix, found through
// /proc/self/exe so any prefix works); a program run from the build tree reads the source's.
// Inline so that programs which do not link the engine (the local server) share it.
inline std::filesystem::path defaultAssetsRoot() {
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto installed = (program.parent_path() / VELQUIZ_INSTALLED_ASSETS).lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  return VELQUIZ_SOURCE_ASSETS;
}

}  // namespace engine
