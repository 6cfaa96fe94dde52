// Feeds arbitrary text to the language list readers: the enabled languages and, after a
// zero byte, the default language. Each input is a new run (a new world).
#include <memory>

#include "FuzzSupport.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "game/localization/LanguageController.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using NimbLocalization::LanguageController;
  const auto [enabled, selected] = fuzz_support::splitOnce(fuzz_support::text(data, size));
  const auto folder = fuzz_support::scratch() / "assets" / "NimbLocalization";
  fuzz_support::writeFile(folder / "languagesEnabled.json", enabled);
  fuzz_support::writeFile(folder / "languageSelected.txt", selected);
  engine::World world(std::make_unique<engine::SimulatedClock>());
  const auto languages = LanguageController::languagesEnabled();
  (void)LanguageController::GetLocalizedLanguageName(LanguageController::languageDefault());
  for (auto language : languages) (void)LanguageController::GetLocalizedLanguageName(language);
  (void)LanguageController::languageSelected();
  return 0;
}
