#include "app/velquiz/ServersSetup.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/net/NetworkGate.h"
#include "engine/net/NetworkInterfaces.h"
#include "engine/settings/Settings.h"
#include "platform/bridge/DesktopBridge.h"

namespace velquiz_app {

bool SetUpServerStandIns(const CommandLine& options) {
  // Nobody watches a headless, scripted or bot run: without a tunnel interface the VPN gate
  // is open from the start instead of covering the screen until its first check.
  if (options.headless || options.script || options.autoplay || options.screenshot)
    engine::Settings::set("vpnGateOpenWithoutTunnel", true);
  platform::bridge::RegisterDesktopServerClasses();
  if (options.fakeInterfaces) {
    std::vector<engine::NetworkInterface> interfaces;
    std::stringstream names(*options.fakeInterfaces);
    for (std::string name; std::getline(names, name, ',');) {
      if (name.empty()) continue;
      if (name.find_first_of(" \t") != std::string::npos) {
        std::fprintf(stderr, "velquiz: --fake-interfaces: '%s' is not an interface name\n", name.c_str());
        return false;
      }
      // Listed interfaces count as up; "lo" is the loopback one.
      interfaces.push_back({name, true, name == "lo"});
    }
    engine::NetworkInterfaces::setOverride(std::move(interfaces));
  }
  return true;
}

void LockNetworkToFrames() { engine::NetworkGate::setLockstep(true); }

}  // namespace velquiz_app
