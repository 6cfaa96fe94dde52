// Feeds arbitrary text to the session file reader, and what it accepts to a replay's queues and
// body decoding.
#include "FuzzSupport.h"
#include "engine/session/Session.h"
#include "engine/session/SessionFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto read = engine::ReadSession(fuzz_support::text(data, size));
  if (read.ok() != read.error.empty()) __builtin_trap();
  if (!read.ok()) return 0;
  if (read.lines.empty() || engine::TextOf(read.lines.front(), "t") != "session") __builtin_trap();
  for (const auto& line : read.lines) {
    (void)engine::GetBody(line);
    (void)engine::NumberOf(line, "at");
    (void)engine::IntegerOf(line, "f");
  }
  engine::Session::replay(read.lines);
  (void)engine::Session::workerEvent("remote-values", [] { return nlohmann::json::object(); });
  engine::Session::stop(0);
  return 0;
}
