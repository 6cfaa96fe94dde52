// Feeds arbitrary text, as the segment service's login and segments answers, to the game's
// readings of them.
#include "FuzzSupport.h"
#include "game/services/GAIDUserSegments.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(fuzz_support::text(data, size));
  (void)Velquiz::GAIDUserSegments::ReadTicket(body);
  for (const auto& segment : Velquiz::GAIDUserSegments::ReadSegments(body).data.Segments) {
    (void)segment.NameName();
    (void)segment.NameValue();
  }
  return 0;
}
