#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/server/VelquizServer.h"
#include "support/HeadlessWorld.h"

namespace {

namespace fs = std::filesystem;
using velquiz_server::Endpoint;

fs::path velquizProgram() {
  std::array<char, 4096> self{};
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) return {};
  return fs::path(std::string(self.data(), static_cast<std::size_t>(n))).parent_path().parent_path() / "velquiz";
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The real game program, headless, against a server started here: the settings the server
// writes and the shipped scene with the server-facing services added.
class HeadlessGameTest : public testing::Test {
 protected:
  HeadlessGameTest() {
    velquiz_server::ServerOptions options;
    options.dataDir = folder.path() / "server";
    options.services.allowByDefault = false;
    options.remoteConfigFile = fs::path(VELQUIZ_SOURCE_ASSETS) / "remote_config" / "remote_values.json";
    std::string error;
    server = velquiz_server::VelquizServer::start(options, error);
    if (!server) throw std::runtime_error(error);

    auto settings = nlohmann::json::parse(readFile(fs::path(VELQUIZ_SOURCE_ASSETS) / "settings.json"));
    settings.merge_patch(server->gameSettings());
    std::ofstream(folder.path() / "settings.json") << settings.dump();
    auto scene = nlohmann::json::parse(readFile(fs::path(VELQUIZ_SOURCE_ASSETS) / "scenes" / "Game.json"));
    scene["objects"].push_back({{"prefab", "prefabs/services/ServersServices"}});
    std::ofstream(folder.path() / "scene.json") << scene.dump();
  }

  int runGame(const std::string& interfaces) {
    const std::string command = velquizProgram().string() + " --headless --run-for 8 --data-dir '" +
                                (folder.path() / "game").string() + "' --settings '" +
                                (folder.path() / "settings.json").string() + "' --scene '" +
                                (folder.path() / "scene.json").string() + "' --fake-interfaces '" + interfaces +
                                "' > '" + (folder.path() / "game.log").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string gameLog() { return readFile(folder.path() / "game.log"); }

  testing_support::TempFolder folder;
  std::unique_ptr<velquiz_server::VelquizServer> server;
};

TEST_F(HeadlessGameTest, ATunnelInterfaceMakesTheGameAskTheVpnCheckWhichRefuses) {
  ASSERT_EQ(runGame("lo,tun0"), 0) << gameLog();
  const auto checks = server->requests().last(10, std::string("vpn"));
  ASSERT_FALSE(checks.empty()) << gameLog();
  EXPECT_NE(checks.front().headers.find("vd: true"), std::string::npos);
  EXPECT_NE(gameLog().find("###VpnCheck: VPN not allowed!"), std::string::npos);
  // Segments and the remote configuration came over the same TLS trust.
  EXPECT_EQ(server->requests().count(std::string("segments")), 2u);
  EXPECT_EQ(server->requests().count(std::string("config")), 1u);
}

TEST_F(HeadlessGameTest, WithoutATunnelTheGateOpensWithoutAsking) {
  ASSERT_EQ(runGame("lo,eth0"), 0) << gameLog();
  EXPECT_EQ(server->requests().count(std::string("vpn")), 0u);
  EXPECT_NE(gameLog().find("###VpnCheck: VPN not detected. Continue."), std::string::npos);
}

TEST(FakeInterfacesFlagTest, RefusesANameWithSpaces) {
  const std::string command =
      velquizProgram().string() + " --headless --run-for 0 --fake-interfaces 'tun0,bad name' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_NE(WEXITSTATUS(status), 0);
}

}  // namespace
