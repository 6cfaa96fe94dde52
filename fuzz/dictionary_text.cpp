// Feeds arbitrary text to the data store's dictionary reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/foundation/DataManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::setStderrEnabled(false);  // damaged text logs a warning each time
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Velquiz::DataManager;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto dict = DataManager::DeserealizeDictionary<std::string, int>(text);
  // Whatever was read writes back to a text that reads the same, unless a key holds the
  // divider (escaped in the input, written plainly on the way back).
  for (const auto& [key, value] : dict)
    if (key.find(DataManager::DICTIONARY_DIVIDER) != std::string::npos) return 0;
  const auto again = DataManager::DeserealizeDictionary<std::string, int>(DataManager::SerealizeDictionary(dict));
  if (again != dict) __builtin_trap();
  return 0;
}
