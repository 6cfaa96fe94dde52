// Feeds arbitrary text, as an analytics sink's file of held events ("analytics-held-<sink>.jsonl")
// damaged on disk after the sink wrote it, to its reading. The first byte says how the file
// changed: its low bits how many bytes the sink believes it wrote, relative to the text's size
// (the same, more, fewer, half); the text that follows is what the file holds instead. Every line
// read back is read as an event of each sink's kind; an event read must, spilled again and
// read back, give the same event, and the file is gone once its last line was read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "game/services/HeldEvents.h"

namespace {

using Velquiz::HeldEventFile;

// The sink's line: {"name": ..., "parameters": ...}, its parameters as `Parameters` reads them.
template <typename Parameters>
bool readEvent(const nlohmann::json& line, std::string& name, Parameters& parameters) {
  if (!line.is_object()) return false;
  const auto n = line.find("name");
  const auto p = line.find("parameters");
  if (n == line.end() || !n->is_string() || p == line.end()) return false;
  if (!Velquiz::ReadHeldParameters(*p, parameters)) return false;
  name = n->get<std::string>();
  return true;
}

template <typename Parameters>
void checkRoundTrip(const nlohmann::json& line) {
  std::string name;
  Parameters parameters;
  if (!readEvent(line, name, parameters)) return;
  HeldEventFile again(fuzz_support::scratch() / "data" / "again.jsonl");
  if (!again.append(nlohmann::json{{"name", name}, {"parameters", Velquiz::HeldParameters(parameters)}}))
    __builtin_trap();
  const auto back = again.take(2);
  std::string nameBack;
  Parameters parametersBack;
  if (back.size() != 1 || !readEvent(back[0], nameBack, parametersBack)) __builtin_trap();
  if (nameBack != name || !(parametersBack == parameters)) __builtin_trap();
  if (!again.empty() || std::filesystem::exists(again.path())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto contents = fuzz_support::text(data + 1, size - 1);
  // 0: the same size; 1: the file lost its tail; 2: something appended to it; 3: half of it.
  const std::size_t mode = data[0] & 3;
  const std::size_t shift = (data[0] >> 2) + 1;
  std::size_t believed = contents.size();
  if (mode == 1) believed += shift;
  if (mode == 2) believed = believed > shift ? believed - shift : 0;
  if (mode == 3) believed /= 2;

  // The sink's count of bytes written comes from its own appends: lines of a padding string
  // that add up to `believed` (each at least the 3 bytes of "" and its newline).
  if (believed < 3) return 0;
  HeldEventFile file(HeldEventFile::PathFor(fuzz_support::scratch() / "data", "Fuzz"));
  file.discard();
  for (std::size_t left = believed; left > 0;) {
    std::size_t line = std::min<std::size_t>(left, 1024);
    if (left - line < 3 && left - line > 0) line = left - 3;
    if (!file.append(std::string(line - 3, 'x'))) return 0;
    left -= line;
  }
  fuzz_support::writeFile(file.path(), contents);

  std::size_t lines = 0;
  while (!file.empty()) {
    const auto taken = file.take(4);
    for (const auto& line : taken) {
      ++lines;
      checkRoundTrip<std::string>(line);
      checkRoundTrip<std::vector<platform::firebase::Parameter>>(line);
      checkRoundTrip<platform::social::AppEventParameters>(line);
    }
    if (taken.empty() && !file.empty()) __builtin_trap();  // no progress
  }
  // Never more events than lines, and nothing left behind once all were read.
  if (lines > believed / 2 + 1 || std::filesystem::exists(file.path())) __builtin_trap();
  return 0;
}
