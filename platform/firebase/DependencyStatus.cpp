/*
 * Translates statuses to names and back by scanning one shared table, so the two directions cannot
 * drift apart.
 */
#include "platform/firebase/DependencyStatus.h"

#include <array>
#include <utility>

namespace platform::firebase {
namespace {

// A new enumerator needs a row here and a larger array size; without the row ToString calls it
// "UnavailableOther" and its own name does not parse.
constexpr std::array<std::pair<DependencyStatus, const char*>, 8> kNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

}  // namespace

const char* ToString(DependencyStatus status) {
  for (const auto& [value, name] : kNames)
    if (value == status) return name;
  return "UnavailableOther";
}

// The match is exact, with no trimming or case folding: "available" gives nullopt.
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
  for (const auto& [value, text] : kNames)
    if (name == text) return value;
  return std::nullopt;
}

}  // namespace platform::firebase
