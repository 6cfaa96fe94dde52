// Feeds arbitrary text to the settings reader and reads it through every getter.
#include "FuzzSupport.h"
#include "engine/settings/Settings.h"

namespace {

// Plain names, and names in the form of JSON Pointers: "/a/0" can step into an array, "/" names an
// empty key, and "/~2" is malformed because only ~0 and ~1 are valid escapes.
constexpr const char* kKeys[] = {"productName",
                                 "version",
                                 "packageIdentifier",
                                 "dataStorePrefix",
                                 "remoteConfigFetchTimeout",
                                 "webMaxResponseBytes",
                                 "/ads/fillRate",
                                 "/a/0",
                                 "/",
                                 "/~2"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  engine::Settings::setPath(fuzz_support::scratch() / "settings.json");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::Settings;
  fuzz_support::writeFile(fuzz_support::scratch() / "settings.json", fuzz_support::text(data, size));
  // The path stays the same from input to input, so the file must be written before reload() reads
  // it; text that reload() turns down ends the run.
  if (!Settings::reload()) return 0;
  for (const char* key : kKeys) {
    (void)Settings::getString(key, "d");
    (void)Settings::getInt(key, 1);
    (void)Settings::getDouble(key, 1.0);
    (void)Settings::getBool(key, true);
    (void)Settings::has(key);
    (void)Settings::get(key);
  }
  // Every top-level key as well, whatever it is called.
  const auto document = Settings::raw();
  // items() refers to its document without owning it, so the local has to live until the loop
  // ends.
  for (const auto& [key, value] : document.items()) {
    (void)Settings::getString(key);
    (void)Settings::getInt(key);
  }
  return 0;
}
