#include "app/velquiz/ServersSetup.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/NetworkGate.h"
#include "engine/net/NetworkInterfaces.h"
#include "engine/settings/Settings.h"
#include "platform/bridge/DesktopBridge.h"

namespace velquiz_app {

bool SetUpServerStandIns(const CommandLine& options) {
  // Nobody watches a headless, scripted or bot run: without a tunnel interface the VPN gate
  // is open from the start instead of covering the screen until its first check.
  if (options.headless || options.script || options.autoplay ||
      options.recordedScreenshot.value_or(options.screenshot.has_value()))
    engine::Settings::set("vpnGateOpenWithoutTunnel", true);
  platform::bridge::RegisterDesktopServerClasses();
  if (options.fakeInterfaces) {
    std::vector<engine::NetworkInterface> interfaces;
    std::stringstream names(*options.fakeInterfaces);
    for (std::string entry; std::getline(names, entry, ',');) {
      if (entry.empty()) continue;
      // A trailing ":down" or ":up" gives the state (a bare name is up); other colons belong to
      // the name, as in the alias "eth0:1". "lo" is the loopback one.
      bool up = true;
      std::string name = entry;
      for (const auto& [suffix, state] : {std::pair{":down", false}, std::pair{":up", true}}) {
        if (name.ends_with(suffix)) {
          name.resize(name.size() - std::string_view(suffix).size());
          up = state;
          break;
        }
      }
      if (name.empty() || name.find_first_of(" \t") != std::string::npos) {
        std::fprintf(stderr, "velquiz: --fake-interfaces: '%s' is not an interface name\n", entry.c_str());
        return false;
      }
      interfaces.push_back({name, up, name == "lo"});
    }
    engine::NetworkInterfaces::setOverride(std::move(interfaces));
  }
  return true;
}

void LockNetworkToFrames() { engine::NetworkGate::setLockstep(true); }

}  // namespace velquiz_app
