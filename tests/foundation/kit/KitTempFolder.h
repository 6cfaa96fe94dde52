/*
 * Gives tests a scratch folder that lasts as long as its object, and helpers that read and write
 * whole files byte for byte.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace NimbKit::test {

// A fresh folder under the system temp folder, removed with everything in it.
class KitTempFolder {
 public:
  KitTempFolder() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string. If it
    // fails, path_ stays empty and the destructor removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "velquiz-kit-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~KitTempFolder() {
    // With an error code remove_all reports failure without throwing, which matters inside a
    // destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the folder while the other object still uses it.
  KitTempFolder(const KitTempFolder&) = delete;
  KitTempFolder& operator=(const KitTempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty string.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace NimbKit::test
