// Feeds arbitrary text, as the consent plugin's stored choice ("consent.json"), to its reading;
// a choice read must write back a file that reads as the same choice. The same text also goes
// to the reading of the "consent" setting.
#include <limits>

#include "FuzzSupport.h"
#include "platform/consent/ConsentAnswer.h"
#include "platform/consent/ConsentChoice.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::consent::ConsentChoice;
  const auto text = fuzz_support::text(data, size);
  if (const auto choice = ConsentChoice::Read(text)) {
    const auto again = ConsentChoice::Read(choice->Text());
    if (!again || again->ads != choice->ads || again->analytics != choice->analytics) __builtin_trap();
  }
  std::string error;
  const auto rule = platform::consent::ParseConsentAnswer(text, &error);
  if (rule.has_value() == !error.empty()) __builtin_trap();
  if (rule && !(rule->after >= 0 && rule->after <= std::numeric_limits<float>::max())) __builtin_trap();
  return 0;
}
