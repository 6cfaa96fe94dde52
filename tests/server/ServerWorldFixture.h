#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/server/VelquizServer.h"
#include "engine/net/NetworkInterfaces.h"
#include "platform/nativepopups/NativePopups.h"
#include "support/HeadlessWorld.h"
#include "support/RecordingPopups.h"

namespace server_testing {

using testing_support::RecordingPopups;

// A headless world whose services talk over TLS to a velquiz-server started in-process on
// free loopback ports, with the desktop stand-ins on the bridge. While a request is in flight a
// frame waits a few milliseconds for it, as headless runs do.
class ServerWorldTest : public testing_support::HeadlessWorldTest {
 protected:
  ServerWorldTest();
  ~ServerWorldTest() override;

  velquiz_server::VelquizServer& server() { return *server_; }
  void setInterfaces(std::vector<std::string> names);
  // The objects the services live on: GAIDGetter, VpnCheckerController, GAIDUserSegments.
  void addServices(bool vpn, bool segments);
  // Answers the last popup with its first button, or dismisses it.
  void pressPopup(std::size_t button = 0);
  void dismissPopup();
  std::size_t requestsTo(velquiz_server::Endpoint endpoint);
  // Steps frames until `done` holds or `seconds` of simulated time have passed.
  bool advanceUntil(const std::function<bool()>& done, double seconds);

  RecordingPopups* popups = nullptr;
  testing_support::TempFolder serverFolder;

 private:
  std::unique_ptr<velquiz_server::VelquizServer> server_;
};

}  // namespace server_testing
