// Feeds arbitrary text, as the kept notifications file, to its reader; what it reads must
// write out and read back.
#include "FuzzSupport.h"
#include "platform/notifications/NotificationFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::notifications;
  std::string error;
  const auto state = ReadNotificationState(std::string(fuzz_support::text(data, size)), error);
  if (!state) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const auto again = ReadNotificationState(WriteNotificationState(*state), error);
  if (!again || again->channels.size() != state->channels.size() ||
      again->notifications.size() != state->notifications.size())
    __builtin_trap();
  return 0;
}
