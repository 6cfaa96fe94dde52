// Feeds arbitrary answers (a status code from the first two bytes, the rest as the body) of the
// statistics server to the line the game logs of them, which must stay one line.
#include "FuzzSupport.h"
#include "game/services/ServerAnswer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const long code = 100 + (data[0] << 8 | data[1]) % 500;
  const auto body = fuzz_support::text(data + 2, size - 2);
  const auto [status, rest] = fuzz_support::splitOnce(body);
  for (const auto& result : {engine::WebRequestResult::response(code, std::string(rest), {}, status),
                             engine::WebRequestResult::connectionError(std::string(body))}) {
    const auto line = Velquiz::ServerAnswerForLog(result);
    for (const char c : line)
      if (c == '\n' || c == '\r' || static_cast<unsigned char>(c) < 0x20) __builtin_trap();
  }
  return 0;
}
