// Feeds arbitrary text, as the fetched remote configuration, to the desktop client's reading
// of it, and keeps the read as a session would: taken back from its record it must be the same.
// The text as a record itself (a replay's) must read without fault.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/firebase/DesktopRemoteConfig.h"

namespace {

bool same(const platform::firebase::RemoteValuesRead& a, const platform::firebase::RemoteValuesRead& b) {
  return a.ok == b.ok && a.values == b.values && a.error == b.error;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::firebase;
  const auto text = fuzz_support::text(data, size);
  const auto read = ParseRemoteValues(text);
  if (!same(ReadRemoteValuesRecord(RecordRemoteValues(read)), read)) __builtin_trap();
  const auto record = nlohmann::json::parse(text, nullptr, false);
  const auto replayed = ReadRemoteValuesRecord(record);
  if (!same(ReadRemoteValuesRecord(RecordRemoteValues(replayed)), replayed)) __builtin_trap();
  return 0;
}
