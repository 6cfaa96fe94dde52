#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::texts {

// The texts the stand-ins show themselves (the consent dialog, the simulated ads), in the
// player's language. The platform does not know the game's translation table, so the game
// hands in its lookup; without one, or for a key it lacks, the English text is shown.
class StandInTexts {
 public:
  // The text of `key` in the player's language; empty when the key is unknown.
  using Lookup = std::function<std::string(std::string_view key)>;

  static void setLookup(Lookup lookup);
  static std::string get(std::string_view key, std::string_view english);
};

}  // namespace platform::texts
