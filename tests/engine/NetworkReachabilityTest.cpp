/*
 * Checks how reachability is worked out from the list of network interfaces. An interface that is
 * up and is not loopback counts as a local area network. Two static overrides can step in: one
 * replaces the interface list, the other replaces the final answer and wins over the first.
 */
#include "engine/net/NetworkInterfaces.h"
#include "engine/net/NetworkReachability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace engine {
namespace {

class NetworkReachabilityTest : public ::testing::Test {
 protected:
  // Overrides are static, so one left behind would decide the results of later tests.
  void TearDown() override {
    NetworkReachability::setOverride(std::nullopt);
    NetworkInterfaces::setOverride(std::nullopt);
  }
};

TEST_F(NetworkReachabilityTest, OnlyAnUpNonLoopbackInterfaceMeansLan) {
  struct Case {
    std::vector<NetworkInterface> interfaces;
    Reachability expected;
  };
  // Each interface gives its name, whether it is up and whether it is loopback. eth0 counts only
  // in the row where it is up, and tun0 is enough by itself.
  const Case cases[] = {
      {{}, Reachability::NotReachable},
      {{{"lo", true, true}}, Reachability::NotReachable},
      {{{"lo", true, true}, {"eth0", false, false}}, Reachability::NotReachable},
      {{{"lo", true, true}, {"eth0", true, false}}, Reachability::ReachableViaLocalAreaNetwork},
      {{{"tun0", true, false}}, Reachability::ReachableViaLocalAreaNetwork},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interfaces.size());
    EXPECT_EQ(NetworkReachability::fromInterfaces(c.interfaces), c.expected);
  }
}

TEST_F(NetworkReachabilityTest, OverrideWinsAndClearingItReturnsToTheInterfaces) {
  NetworkInterfaces::setOverride(std::vector<NetworkInterface>{{"wlan0", true, false}});
  EXPECT_EQ(NetworkReachability::internetReachability(), Reachability::ReachableViaLocalAreaNetwork);

  NetworkReachability::setOverride(Reachability::NotReachable);
  EXPECT_EQ(NetworkReachability::internetReachability(), Reachability::NotReachable);
  // False although wlan0 is still up in the interface list, so isReachable follows the override
  // too.
  EXPECT_FALSE(NetworkReachability::isReachable());
  NetworkReachability::setOverride(Reachability::ReachableViaCarrierDataNetwork);
  EXPECT_TRUE(NetworkReachability::isReachable());

  NetworkReachability::setOverride(std::nullopt);
  // With loopback alone the interfaces give NotReachable, which differs from the carrier value set
  // before, so a leftover override would be noticed.
  NetworkInterfaces::setOverride(std::vector<NetworkInterface>{{"lo", true, true}});
  EXPECT_EQ(NetworkReachability::internetReachability(), Reachability::NotReachable);
}

TEST_F(NetworkReachabilityTest, InterfaceOverrideReplacesTheMachineList) {
  const std::vector<NetworkInterface> fake{{"lo", true, true}, {"tun0", true, false}};
  NetworkInterfaces::setOverride(fake);
  EXPECT_EQ(NetworkInterfaces::list(), fake);
  NetworkInterfaces::setOverride(std::nullopt);
  EXPECT_EQ(NetworkInterfaces::list(), NetworkInterfaces::listSystem());
}

TEST_F(NetworkReachabilityTest, MachineListHasOneEntryPerInterfaceIncludingLoopback) {
  const auto interfaces = NetworkInterfaces::listSystem();
  std::set<std::string> names;
  for (const auto& i : interfaces) names.insert(i.name);
  // The set drops repeats, so equal sizes mean that no interface name is listed twice.
  EXPECT_EQ(names.size(), interfaces.size());
  // Reads the real machine, so the test needs a loopback interface that is up wherever it runs.
  EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(),
                          [](const NetworkInterface& i) { return i.isLoopback && i.isUp; }));
}

TEST_F(NetworkReachabilityTest, PrintsTheGivenNames) {
  EXPECT_STREQ(ToString(Reachability::NotReachable), "NotReachable");
  EXPECT_STREQ(ToString(Reachability::ReachableViaCarrierDataNetwork), "ReachableViaCarrierDataNetwork");
  EXPECT_STREQ(ToString(Reachability::ReachableViaLocalAreaNetwork), "ReachableViaLocalAreaNetwork");
}

}  // namespace
}  // namespace engine
