#pragma once

#include <optional>
#include <string_view>

namespace platform::firebase {

// What the backend SDK's dependency check found on the device.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};

const char* ToString(DependencyStatus status);
// The status of the given name; nullopt for any other text.
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

}  // namespace platform::firebase
