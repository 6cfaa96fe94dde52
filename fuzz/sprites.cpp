// Feeds arbitrary text to the sprite reader (a shape style asset under sprites/).
#include "FuzzSupport.h"
#include "engine/render/Shape.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::writeFile(fuzz_support::scratch() / "assets" / "sprites" / "Fuzz.json", fuzz_support::text(data, size));
  engine::SpriteLibrary::reset();  // read again: the library keeps what it read
  (void)engine::SpriteLibrary::get("Fuzz");
  return 0;
}
