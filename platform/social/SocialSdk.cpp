#include "platform/social/SocialSdk.h"

#include "platform/common/InstalledService.h"
#include "platform/social/DesktopSocialSdk.h"

namespace platform::social {

using Slot = InstalledService<SocialSdk>;

SocialSdk& SocialSdk::current() {
  return Slot::current([] { return std::make_unique<DesktopSocialSdk>(); });
}

void SocialSdk::install(std::unique_ptr<SocialSdk> sdk) { Slot::install(std::move(sdk)); }

void SocialSdk::reset() { Slot::reset(); }

}  // namespace platform::social
