// Feeds arbitrary bytes to the translation table reader.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/localization/LocalizationSerializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto table = NimbLocalization::LocalizationSerializer::ReadTranslations(text);

  // Problems point at lines of the file, and every text came from a line of its own.
  const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  for (const auto& problem : table.problems)
    if (problem.line < 1 || problem.line > lines) __builtin_trap();
  for (const auto& [language, texts] : table.translations)
    if (static_cast<int>(texts.size()) >= lines) __builtin_trap();
  return 0;
}
