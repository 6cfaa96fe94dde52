/*
 * Runs the real game program as a child process against a server that lives in the test process.
 * The fixture starts the server and writes a settings file that points the game at it. Each test
 * then launches the game with chosen network interfaces and compares its captured output with the
 * requests the server recorded. The bot test rebuilds from the printed games the exact reports the
 * server should have received.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/server/VelquizServer.h"
#include "support/HeadlessWorld.h"
#include "support/Sanitizers.h"
#include "support/VelquizProgram.h"

namespace {

namespace fs = std::filesystem;
using velquiz_server::Endpoint;

using testing_support::velquizProgram;

// A file that is missing or cannot be opened gives an empty string, not an error, so callers
// notice it only through their own checks.
std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The real game program, headless, against a server started here with the settings the server
// writes.
class HeadlessGameTest : public testing::Test {
 protected:
  HeadlessGameTest() {
    velquiz_server::ServerOptions options;
    options.dataDir = folder.path() / "server";
    // With access refused by default, the VPN check answers no, which the tunnel test relies on.
    options.services.allowByDefault = false;
    options.remoteConfigFile = fs::path(VELQUIZ_SOURCE_ASSETS) / "remote_config" / "remote_values.json";
    std::string error;
    server = velquiz_server::VelquizServer::start(options, error);
    if (!server) throw std::runtime_error(error);

    auto settings = nlohmann::json::parse(readFile(fs::path(VELQUIZ_SOURCE_ASSETS) / "settings.json"));
    // The patch replaces only the keys the server supplies and leaves the rest of the shipped
    // settings as they are; a null value in it would remove its key.
    settings.merge_patch(server->gameSettings());
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before a game reads it.
    std::ofstream(folder.path() / "settings.json") << settings.dump();
  }

  // The paths and the interface list stand in single quotes for the shell, so none of them may
  // contain one. The arguments are left unquoted so that they can hold several flags. The result
  // is the exit code, or -1 when the command did not end by a normal exit.
  int runGame(const std::string& interfaces, const std::string& arguments = "--run-for 8") {
    // The redirection empties game.log first, so gameLog() shows the latest run only, while the
    // game's data folder and the server's request list carry over between runs in one test.
    const std::string command = velquizProgram().string() + " --headless -v " + arguments + " --data-dir '" +
                                (folder.path() / "game").string() + "' --settings '" +
                                (folder.path() / "settings.json").string() + "' --fake-interfaces '" + interfaces +
                                "' > '" + (folder.path() / "game.log").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string gameLog() { return readFile(folder.path() / "game.log"); }

  testing_support::TempFolder folder;
  // Declared after the folder, so it is destroyed first, while the folder object that holds its
  // data is still alive.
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

// A tunnel with no interface up: the check needs the server but the machine has no network, so
// the game asks for a connection instead of asking the server.
TEST_F(HeadlessGameTest, ATunnelWithNoInterfaceUpGetsTheNoInternetPopupInsteadOfACheck) {
  ASSERT_EQ(runGame("lo,tun0:down,wlan0:down"), 0) << gameLog();
  EXPECT_EQ(server->requests().count(std::string("vpn")), 0u);
  EXPECT_NE(gameLog().find("###VpnCheck: No internet connection"), std::string::npos) << gameLog();
  // A tunnel that is down still counts as a tunnel, so the gate must not open as if there were
  // none.
  EXPECT_EQ(gameLog().find("###VpnCheck: VPN not detected. Continue."), std::string::npos);
  // The same tunnel with a network up is checked.
  ASSERT_EQ(runGame("lo,tun0:down,wlan0:up"), 0) << gameLog();
  // The count covers both runs; the first sent nothing, so this one request belongs to the second.
  EXPECT_EQ(server->requests().count(std::string("vpn")), 1u) << gameLog();
  EXPECT_EQ(gameLog().find("###VpnCheck: No internet connection"), std::string::npos);
}

// The bot's games as it printed them: the rungs reached and what each game banked.
struct BotRun {
  std::vector<int> rungs;
  std::vector<int> banked;
  // Both totals stay at -1 when no statistics line is found, a value no real total can equal.
  int correct = -1;
  int earned = -1;
};

// Reads the output line by line and skips what matches neither pattern. A line such as "game 3:
// name, rung 5, banked 1000," adds 5 to the rungs and 1000 to the banked sums, so both lists keep
// the same length and order.
BotRun readBotRun(const std::string& output) {
  BotRun run;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    static const std::regex game(R"(^game \d+: [^,]+, rung (\d+), banked (\d+),)");
    // The money is taken as the rest of the line, so it has to be the last item. If several
    // statistics lines are printed, the last one counts.
    static const std::regex stats(R"(^statistics: .*correct (\d+),.* earned (.+)$)");
    if (std::regex_search(line, m, game)) {
      run.rungs.push_back(std::stoi(m[1]));
      run.banked.push_back(std::stoi(m[2]));
    } else if (std::regex_search(line, m, stats)) {
      run.correct = std::stoi(m[1]);
      // "$41,400": the money as the panel shows it.
      std::string digits;
      // Dropping all but the digits turns the example into 41400. A decimal part would run into
      // the number too, so this suits whole amounts only.
      for (char c : m[2].str())
        if (c >= '0' && c <= '9') digits += c;
      run.earned = digits.empty() ? -1 : std::stoi(digits);
    }
  }
  return run;
}

TEST_F(HeadlessGameTest, TheBotsGamesLeaveExactlyTheirProgressAndAmountReports) {
#if defined(VELQUIZ_UNDER_ASAN)
  // Twenty whole games take minutes on the sanitizer build; scripts/release-checks runs this.
  GTEST_SKIP() << "run on the release build by scripts/release-checks";
#endif
  ASSERT_EQ(runGame("lo,eth0", "--autoplay 20 --seed 5 --consent ads=yes,analytics=yes"), 0) << gameLog();
  const BotRun bot = readBotRun(gameLog());
  ASSERT_EQ(bot.rungs.size(), 20u) << gameLog();
  // Cutting at 36 characters leaves out whatever follows the identifier in the file, such as a
  // line end. A missing file gives an empty string, which the size check below catches.
  const std::string id = readFile(folder.path() / "game" / "advertising_id.txt").substr(0, 36);
  ASSERT_EQ(id.size(), 36u);

  // Every correct answer reports the rung reached; every game that ends with money reports it.
  std::multiset<std::string> expected;
  int correct = 0, earned = 0;
  for (std::size_t i = 0; i < bot.rungs.size(); ++i) {
    // A game that reached rung 3 and banked 500 adds score=1, score=2, score=3 and amount=500; one
    // that banked nothing adds no amount.
    for (int rung = 1; rung <= bot.rungs[i]; ++rung) expected.insert("score=" + std::to_string(rung));
    if (bot.banked[i] >= 1) expected.insert("amount=" + std::to_string(bot.banked[i]));
    correct += bot.rungs[i];
    earned += bot.banked[i];
  }
  std::multiset<std::string> reported;
  const std::string prefix = "game_id=com.velquiz.game&gaid=" + id + "&";
  // The bound has to stay above the number of reports, or some would be left out of the
  // comparison.
  for (const auto& request : server->requests().last(10000, std::string("stats"))) {
    EXPECT_EQ(request.path, "/games/progress");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    ASSERT_EQ(request.query.rfind(prefix, 0), 0u) << request.query;
    const std::string rest = request.query.substr(prefix.size());
    const std::string suffix = "&is_new_record=True";
    ASSERT_TRUE(rest.ends_with(suffix)) << request.query;
    // What is left between prefix and suffix is a single pair such as score=3, the form used in
    // the expected set.
    reported.insert(rest.substr(0, rest.size() - suffix.size()));
  }
  EXPECT_EQ(reported, expected);
  // The game's own statistics agree with what reached the server.
  EXPECT_EQ(bot.correct, correct);
  EXPECT_EQ(bot.earned, earned);
}

TEST(FakeInterfacesFlagTest, RefusesAnEntryWithoutAName) {
  // Each list spoils its second entry in a different way: a blank inside the name, no name before
  // the colon, and a blank before the colon. The valid first entry must not be enough for the list
  // to pass.
  for (const char* interfaces : {"tun0,bad name", "tun0,:down", "eth0,wlan0 :up"}) {
    const std::string command =
        velquizProgram().string() + " --headless --run-for 0 --fake-interfaces '" + interfaces + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_NE(WEXITSTATUS(status), 0) << interfaces;
  }
}

}  // namespace
