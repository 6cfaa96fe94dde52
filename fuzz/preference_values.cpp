// Stores arbitrary text as a preference and reads it back as every type the game reads.
#include "FuzzSupport.h"
#include "game/foundation/PlayerPrefsManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Velquiz::PlayerPrefsManager;
  const auto input = fuzz_support::text(data, size);
  PlayerPrefsManager::SetString("fuzz", input);
  if (PlayerPrefsManager::GetString("fuzz", "") != input) __builtin_trap();  // text comes back as it went
  (void)PlayerPrefsManager::GetInt("fuzz", 1);
  (void)PlayerPrefsManager::GetFloat("fuzz", 1.0f);
  (void)PlayerPrefsManager::GetDouble("fuzz", 1.0);
  (void)PlayerPrefsManager::GetBool("fuzz", true);
  (void)PlayerPrefsManager::GetDateTime("fuzz").ToIsoString();
  return 0;
}
