#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "tools/bank_checker/BankChecker.h"

namespace Velquiz::BankChecker {

// Reads the anchor facts ([{"anchor","difficulty","fact","en"}...]) and, from the same
// folder, every "anchors-<language>.json" ([{"anchor","question"}...]). The English
// question comes from the facts' "en" unless an "anchors-en.json" lists them. Lists named in
// `given` (also "anchors-<language>.json") replace those of the folder. Problems become
// errors; nothing comes back when the facts themselves cannot be read.
std::optional<AnchorSet> LoadAnchors(const std::filesystem::path& facts,
                                     const std::vector<std::filesystem::path>& given, std::vector<Finding>& errors);

}  // namespace Velquiz::BankChecker
