#pragma once

#include <string>
#include <string_view>

namespace AdNetworks {

// The SDK placement every unit shows with: a remotely configured base placement and the
// custom placements other parts add.
class Placements {
 public:
  static constexpr std::string_view PLACEMENT_KEY_REMOTE = "max_placement";

  // Reads the base placement now when the remote values are in, else at the next update.
  static void RetrievePlacements();
  static void Set(std::string plc);
  // "max_placement_invalid" until retrieved; then the base and the custom part.
  static std::string Get();
  // Adds or replaces a custom placement; an empty identifier becomes "plc_" + count.
  static void AddPlacementCustom(std::string placement, std::string identifier);
  static bool isRetrieved();
};

}  // namespace AdNetworks
