#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform::firebase {

using RemoteValues = std::map<std::string, std::string, std::less<>>;

struct RemoteValuesRead {
  bool ok = false;
  RemoteValues values;
  std::string error;  // why the read failed; empty when ok
};

// The remote values as the desktop stand-in serves them: one JSON object whose members are
// the keys. Texts are taken as they are, numbers in their JSON form ("2.5"), booleans as
// "True"/"False", and nested arrays or objects as their compact JSON text.
// Anything but a JSON object fails.
RemoteValuesRead ParseRemoteValues(std::string_view json);

// Reads the values from `source`: an "http://" or "https://" address (fetched with a
// blocking GET), an absolute file path, or a resource path under the assets folder.
// A missing, unreadable or invalid source fails.
RemoteValuesRead ReadRemoteValues(std::string_view source, double timeoutSeconds,
                                  const std::function<bool()>& shouldAbort);

}  // namespace platform::firebase
