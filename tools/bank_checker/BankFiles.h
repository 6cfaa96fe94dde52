#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/bank_checker/BankChecker.h"

namespace Velquiz::BankChecker {

struct BankFile {
  std::filesystem::path path;
  BankKind kind;
};

// The bank kind by file extension: .json or .csv, in any letter case.
std::optional<BankKind> KindOf(const std::filesystem::path& path);

// Expands the given files and folders (searched recursively, sorted by path) into bank files.
// Paths that do not exist, and files given by name that are not banks, become errors.
std::vector<BankFile> CollectBankFiles(const std::vector<std::string>& paths, std::vector<Finding>& errors);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace Velquiz::BankChecker
