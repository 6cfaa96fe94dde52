// Feeds arbitrary text to the rich text markup reader and to the format placeholders of the
// screens: "{0}" and friends with the game's arguments.
#include <cmath>

#include "FuzzSupport.h"
#include "engine/render/RichText.h"
#include "game/screens/TextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz_support::text(data, size);
  for (const auto& run : engine::ParseRichText(input, 36.0f, engine::FontStyle::Normal))
    if (!std::isfinite(run.sizeScale)) __builtin_trap();  // a size the layout can use
  (void)engine::PlainTextRuns(input, engine::FontStyle::Bold);
  (void)engine::StripRichText(input);
  (void)Velquiz::FormatText(input, {"$", "1000000"});
  (void)Velquiz::FormatText(input, {});
  (void)Velquiz::WithLineBreaks(input);
  return 0;
}
