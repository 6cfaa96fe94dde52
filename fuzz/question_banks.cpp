// Feeds arbitrary bytes to both question bank readers and to the entity decoder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/text/HtmlEntities.h"
#include "game/core/QuestionBankReaders.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::setStderrEnabled(false);  // the readers log every skipped line
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace Velquiz::QuestionBankReaders;

  const auto json = ReadJsonBank("fuzz.json", text);
  // A bank is read whole or not at all.
  if (!json.questions.empty() && !json.problems.empty()) __builtin_trap();

  const auto csv = ReadCsvBank("fuzz.csv", text);
  for (const auto& item : csv.questions)
    if (item.RankId() < -214748364 || item.RankId() > 214748374) __builtin_trap();

  (void)engine::DecodeHtmlEntities(text);
  return 0;
}
