// Feeds arbitrary bytes to the decoders of downloaded text: by byte-order mark (download as
// text) and as UTF-8 (GetWWW). Whatever comes out must be valid UTF-8.
#include "FuzzSupport.h"
#include "engine/text/Utf8.h"
#include "game/foundation/kit/TextDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz_support::text(data, size);
  const std::string utf8 = engine::ToValidUtf8(input);
  if (engine::ToValidUtf8(utf8) != utf8) __builtin_trap();  // valid text passes unchanged
  const std::string decoded = NimbKit::DecodeText(input);
  using namespace std::string_view_literals;
  const bool wide =
      input.starts_with("\xFF\xFE"sv) || input.starts_with("\xFE\xFF"sv) || input.starts_with("\x00\x00\xFE\xFF"sv);
  if (wide && engine::ToValidUtf8(decoded) != decoded) __builtin_trap();  // UTF-16 and UTF-32 come out as UTF-8
  return 0;
}
