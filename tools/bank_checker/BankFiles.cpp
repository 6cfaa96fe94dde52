/*
 * Turns the paths a user gives into a list of bank files and reads their bytes. Failures do not
 * throw from the file system calls that take an error code; they become findings or an empty
 * result, so one bad path does not stop the others.
 */
#include "tools/bank_checker/BankFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Velquiz::BankChecker {

namespace fs = std::filesystem;

std::optional<BankKind> KindOf(const fs::path& path) {
  std::string extension = path.extension().string();
  // Changes only A to Z, so the result does not depend on the locale: ".JSON" becomes ".json".
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  if (extension == ".json") return BankKind::Json;
  if (extension == ".csv") return BankKind::Csv;
  return std::nullopt;
}

std::vector<BankFile> CollectBankFiles(const std::vector<std::string>& paths, std::vector<Finding>& errors) {
  std::vector<BankFile> banks;
  for (const auto& given : paths) {
    const fs::path path(given);
    std::error_code ec;
    // A missing path gives false here and is reported by the exists() branch below.
    if (fs::is_directory(path, ec)) {
      std::vector<BankFile> found;
      // increment(ec) replaces ++, which would throw. An error ends the loop, but files found
      // before it are kept.
      for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec))
        if (const auto kind = KindOf(it->path()); kind && it->is_regular_file(ec)) found.push_back({it->path(), *kind});
      if (ec) errors.push_back({true, given, "cannot list the folder: " + ec.message()});
      // Folder order is not defined by the system. Sorting keeps reports stable, including which
      // of two repeated questions counts as the first.
      std::sort(found.begin(), found.end(), [](const BankFile& a, const BankFile& b) { return a.path < b.path; });
      if (found.empty()) errors.push_back({true, given, "the folder holds no .json or .csv bank"});
      banks.insert(banks.end(), found.begin(), found.end());
    } else if (!fs::exists(path, ec)) {
      errors.push_back({true, given, "no such file or folder"});
    } else if (const auto kind = KindOf(path)) {
      banks.push_back({path, *kind});
    } else {
      errors.push_back({true, given, "not a bank: the name must end in .json or .csv"});
    }
  }
  return banks;
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
  // Binary mode keeps line endings as they are in the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra brackets around the first argument stop this from being read as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end is normal and does not set bad(); only a real read error does.
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace Velquiz::BankChecker
