// Feeds arbitrary header lines, as a server could send them, to the response header reader,
// then looks fields up as the game does.
#include "FuzzSupport.h"
#include "engine/net/WebHeaders.h"
#include "engine/net/WebRequestResult.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = fuzz_support::text(data, size);
  engine::WebHeaders headers;
  std::string statusLine;
  while (!input.empty()) {
    const auto end = input.find('\n');
    engine::readHeaderLine(input.substr(0, end == std::string_view::npos ? input.size() : end + 1), headers,
                           statusLine);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  }
  for (const auto& [name, value] : headers) {
    if (!engine::findHeader(headers, name)) __builtin_trap();  // every field is found by its own name
    if (name.find('\n') != std::string::npos || value.find('\n') != std::string::npos) __builtin_trap();
  }
  for (const char* name : {"Content-Type", "content-length", "ETag", "Location"})
    (void)engine::findHeader(headers, name);
  for (long code : {200L, 404L, 503L}) {
    const auto result = engine::WebRequestResult::response(code, "body", headers, statusLine);
    (void)result.header("Content-Type");
  }
  return 0;
}
