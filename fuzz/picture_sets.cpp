// Feeds arbitrary text to the localized picture set reader.
#include "FuzzSupport.h"
#include "game/localization/TexData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace NimbLocalization;
  // Each input overwrites the same file, and writeFile truncates it, so nothing of a longer
  // earlier input is left behind.
  fuzz_support::writeFile(fuzz_support::scratch() / "assets" / "NimbLocalization" / "fuzz.json",
                          fuzz_support::text(data, size));
  auto set = TexData::Load("NimbLocalization/fuzz");
  if (!set) return 0;
  // The languages are fixed, so they are looked up whether or not the input has pictures for them.
  for (auto language :
       {engine::SystemLanguage::English, engine::SystemLanguage::Russian, engine::SystemLanguage::Unknown})
    (void)set->GetTex(language);
  return 0;
}
