#pragma once

#include <filesystem>
#include <string>

#include "engine/device/SystemLanguage.h"

namespace engine {

// App and device information. App values come from the build settings; the language from
// the locale (LC_ALL, LC_MESSAGES, LANG); the data folder from the XDG data directory.
// Every value can be overridden (tests, command line) until resetOverrides().
class DeviceInfo {
 public:
  static std::string packageIdentifier();
  static std::string version();
  static std::string productName();
  static SystemLanguage systemLanguage();
  // $XDG_DATA_HOME (or ~/.local/share) joined with the product name; created when missing.
  static std::filesystem::path persistentDataPath();
  // Stable per machine: derived from the machine id when readable (never the id itself),
  // else generated once and kept in the data folder. Lower-case hex, 32 characters.
  static std::string deviceUniqueIdentifier();

  static void setPackageIdentifier(std::string value);
  static void setVersion(std::string value);
  static void setProductName(std::string value);
  static void setSystemLanguage(SystemLanguage value);
  static void setPersistentDataPath(std::filesystem::path value);
  static void setDeviceUniqueIdentifier(std::string value);
  // Where the machine id is read from (default /etc/machine-id).
  static void setMachineIdPath(std::filesystem::path value);
  static void resetOverrides();
};

}  // namespace engine
