#include "engine/core/Slot.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

namespace engine {
namespace {

struct Offer {
  int id = 0;
};

// Ready before any dynamic initialiser could ask for it.
constinit Slot<Offer> staticSlot;
const bool staticSlotEmptyAtStart = staticSlot.get() == nullptr;

TEST(Slot, IsEmptyUntilInstalledAndEmptyAgainWhenTheInstallerGoes) {
  EXPECT_TRUE(staticSlotEmptyAtStart);
  Slot<Offer> slot;
  Offer offer{1};
  EXPECT_EQ(slot.get(), nullptr);
  {
    auto installation = slot.install(offer);
    EXPECT_TRUE(installation.installed());
    EXPECT_EQ(slot.get(), &offer);
  }
  EXPECT_EQ(slot.get(), nullptr);
}

TEST(Slot, ResetLeavesTheSlotAtOnce) {
  Slot<Offer> slot;
  Offer offer{1};
  auto installation = slot.install(offer);
  installation.reset();
  EXPECT_FALSE(installation.installed());
  EXPECT_EQ(slot.get(), nullptr);
  installation.reset();  // a second reset is harmless
  EXPECT_EQ(slot.get(), nullptr);
}

// A later installation stands in front; whichever goes first, the slot offers the newest one
// still there, and nothing that is gone.
TEST(Slot, NewestLiveInstallationIsOfferedWhateverOrderTheyGoIn) {
  struct Case {
    const char* name;
    int firstToGo;  // 0, 1 or 2: which of the three leaves first
    int offeredAfterFirst;
    int secondToGo;
    int offeredAfterSecond;
  };
  const Case cases[] = {
      {"newest first", 2, 2, 1, 1},
      {"middle first", 1, 3, 2, 1},
      {"oldest first", 0, 3, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slot<Offer> slot;
    Offer offers[] = {{1}, {2}, {3}};
    std::optional<Slot<Offer>::Installation> installed[3];
    for (int i = 0; i < 3; ++i) installed[i].emplace(slot.install(offers[i]));
    EXPECT_EQ(slot.get()->id, 3);
    installed[c.firstToGo].reset();
    EXPECT_EQ(slot.get()->id, c.offeredAfterFirst);
    installed[c.secondToGo].reset();
    EXPECT_EQ(slot.get()->id, c.offeredAfterSecond);
    for (auto& i : installed) i.reset();
    EXPECT_EQ(slot.get(), nullptr);
  }
}

TEST(Slot, MovedInstallationKeepsItsPlace) {
  Slot<Offer> slot;
  Offer older{1}, newer{2};
  auto first = slot.install(older);
  auto second = std::make_unique<Slot<Offer>::Installation>(slot.install(newer));
  Slot<Offer>::Installation moved = std::move(*second);
  EXPECT_FALSE(second->installed());
  second.reset();  // the moved-from one leaves nothing behind
  EXPECT_EQ(slot.get()->id, 2);
  first = {};  // assigning an empty one leaves the slot
  EXPECT_EQ(slot.get()->id, 2);
  moved.reset();
  EXPECT_EQ(slot.get(), nullptr);
}

}  // namespace
}  // namespace engine
