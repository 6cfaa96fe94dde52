// Feeds arbitrary text to the remote values reader, and every value it gives to the
// readings of remote texts as numbers and flags.
#include "FuzzSupport.h"
#include "game/services/RemoteValueParsing.h"
#include "platform/firebase/ConfigValue.h"
#include "platform/firebase/RemoteValuesSource.h"

namespace {

void readValue(const std::string& text) {
  const platform::firebase::ConfigValue value(text, platform::firebase::ValueSource::RemoteValue);
  (void)value.LongValue();
  (void)value.DoubleValue();
  (void)value.BooleanValue();
  (void)Velquiz::ParseRemoteInt32(text);
  (void)Velquiz::ParseRemoteSingle(text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz_support::text(data, size);
  readValue(std::string(input));  // the text itself as one value
  const auto read = platform::firebase::ParseRemoteValues(input);
  if (read.ok != read.error.empty()) __builtin_trap();
  for (const auto& [key, value] : read.values) readValue(value);
  return 0;
}
