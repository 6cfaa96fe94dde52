// Feeds arbitrary text, as the VPN check's answer, to the game's reading of it: a user is valid
// only when the answer is an object whose "isValidUser" is true.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "game/services/VpnCheckerController.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz_support::text(data, size);
  const auto read = Velquiz::VpnCheckerController::ReadAnswer(text);
  if (read.isValidUser) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || json.value("isValidUser", false) != true) __builtin_trap();
  }
  return 0;
}
