// Feeds arbitrary text to the session file reader, and what it accepts to a replay's queues and
// body decoding. Lines that are JSON objects are also written out as a well-chained session
// first, so that the fuzzer gets past the checksums to the members a replay reads.
#include "FuzzSupport.h"
#include "engine/session/Session.h"
#include "engine/session/SessionFile.h"

namespace {

void replay(std::string_view text) {
  const auto read = engine::ReadSession(text);
  if (read.ok() != read.error.empty()) __builtin_trap();
  if (!read.ok()) return;
  if (read.lines.empty() || engine::TextOf(read.lines.front(), "t") != "session") __builtin_trap();
  for (const auto& line : read.lines) {
    (void)engine::GetBody(line);
    (void)engine::NumberOf(line, "at");
    (void)engine::IntegerOf(line, "f");
  }
  engine::Session::replay(read.lines);
  (void)engine::Session::workerEvent("remote-values", [] { return nlohmann::json::object(); });
  (void)engine::Session::divergences();
  engine::Session::stop(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz_support::text(data, size);
  replay(input);

  std::vector<nlohmann::json> lines;
  for (std::size_t at = 0; at < input.size();) {
    const auto end = std::min(input.find('\n', at), input.size());
    auto line = nlohmann::json::parse(input.substr(at, end - at), nullptr, false);
    if (line.is_discarded() || !line.is_object()) return 0;
    lines.push_back(std::move(line));
    at = end + 1;
  }
  const auto path = fuzz_support::scratch() / "session.jsonl";
  {
    auto writer = engine::SessionWriter::create(path, engine::session_file::kMaxBytes);
    if (!writer) return 0;
    for (auto& line : lines) writer->write(std::move(line));
    writer->finish(0);
  }
  std::ifstream in(path, std::ios::binary);
  const std::string chained((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  replay(chained);
  return 0;
}
