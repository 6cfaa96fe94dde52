// Kills the game right after each file rename of a two-game run, at every one in turn, and
// reads the statistics back as the next start would: they must always be the counters of a
// moment between two game events (a game started, an answer given, a prize banked, a game
// won), never half of one event.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "game/core/PlayerStats.h"
#include "game/foundation/DataManager.h"
#include "support/HeadlessWorld.h"
#include "support/Sanitizers.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDeviceId = "crash-point-device";
// Two games: the first lost, the second won on the last rung (the reference run's check below
// says so when the bot plays otherwise). Without hints and with no ad to fill, a wrong answer
// ends a game at once, so the counters move only as the game lines tell.
constexpr const char* kArguments =
    "--autoplay 2 --seed 24 --bot-accuracy 0.95 --bot-hints 0 --ads '" VELQUIZ_SOURCE_ASSETS "/ads/no-fill.json'";
constexpr int kParallelRuns = 6;

// gamesTotal, gamesWin, answersTotal, answersCorrect, earnedCredits.
using Counters = std::tuple<int, int, int, int, int>;

std::string describe(const Counters& c) {
  const auto [games, won, answers, correct, earned] = c;
  return "games " + std::to_string(games) + ", won " + std::to_string(won) + ", answers " + std::to_string(answers) +
         ", correct " + std::to_string(correct) + ", earned " + std::to_string(earned);
}

struct GameLine {
  std::string ending;
  int rung = 0;
  int banked = 0;
};

// A velquiz run started in the background; finish() waits for it.
class GameRun {
 public:
  GameRun(const fs::path& data, const std::string& environment) {
    const std::string command = "LC_ALL=en_US.UTF-8 LD_PRELOAD='" + std::string(VELQUIZ_RENAME_KILLER) + "' " +
                                environment + " '" + VELQUIZ_PROGRAM + "' --headless --data-dir '" + data.string() +
                                "' --device-id " + kDeviceId + " " + kArguments + " 2>/dev/null";
    pipe_ = ::popen(command.c_str(), "r");
  }
  ~GameRun() {
    if (pipe_) ::pclose(pipe_);
  }
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;
  // The standard output, and whether the program was killed.
  std::pair<std::string, bool> finish() {
    std::string out;
    if (!pipe_) return {out, false};
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe_)) out += buffer.data();
    const int status = ::pclose(pipe_);
    pipe_ = nullptr;
    // The shell reports a child killed by a signal as 128 + the signal.
    const bool killed = (WIFSIGNALED(status)) || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL);
    return {out, killed};
  }

 private:
  FILE* pipe_ = nullptr;
};

std::vector<std::string> linesOf(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The counters as the next start reads them.
Counters storedCounters(const fs::path& data) {
  engine::DeviceInfo::setPersistentDataPath(data);
  engine::DeviceInfo::setDeviceUniqueIdentifier(kDeviceId);
  Velquiz::DataManager::Dispose();
  const Velquiz::PlayerStats stats;
  return {stats.gamesTotal(), stats.gamesWin(), stats.answersTotal(), stats.answersCorrect(), stats.earnedCredits()};
}

// Every moment between two game events of the reference run, as its game lines tell them.
std::set<Counters> momentsOf(const std::vector<GameLine>& games, Counters& last) {
  std::set<Counters> moments;
  int total = 0, won = 0, answers = 0, correct = 0, earned = 0;
  const auto note = [&] { moments.insert({total, won, answers, correct, earned}); };
  note();
  for (const auto& game : games) {
    ++total;
    note();
    for (int i = 0; i < game.rung; ++i) {
      ++answers, ++correct;
      note();
    }
    if (game.ending == "lost") {
      ++answers;
      note();
    }
    earned += game.banked;  // with a win, the prize and the win come together
    if (game.ending == "won") ++won;
    note();
  }
  last = {total, won, answers, correct, earned};
  return moments;
}

class CrashPointsTest : public ::testing::Test {
 protected:
  CrashPointsTest() { engine::Log::setStderrEnabled(false); }
  ~CrashPointsTest() override {
    Velquiz::DataManager::Dispose();
    engine::DeviceInfo::resetOverrides();
    engine::Log::setStderrEnabled(true);
  }
  testing_support::TempFolder root;
};

TEST_F(CrashPointsTest, CountersAreWholeAfterACrashAtEveryRename) {
#if defined(VELQUIZ_UNDER_ASAN)
  GTEST_SKIP() << "the rename shim cannot be preloaded before the address sanitizer's runtime";
#endif
  if (!fs::exists(VELQUIZ_PROGRAM)) GTEST_SKIP() << VELQUIZ_PROGRAM << " is not built";

  // The reference run, counting its renames.
  const fs::path reference = root.path() / "reference";
  fs::create_directories(reference);
  const fs::path renameLog = root.path() / "renames.log";
  const auto [out, killed] = GameRun(reference, "VELQUIZ_RENAME_LOG='" + renameLog.string() + "'").finish();
  ASSERT_FALSE(killed) << out;
  std::vector<GameLine> games;
  static const std::regex gameLine(R"(^game \d+: (lost|won|took the money|left), rung (\d+), banked (\d+)(?:, .*)?$)");
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (std::smatch m; std::regex_match(line, m, gameLine)) games.push_back({m[1], std::stoi(m[2]), std::stoi(m[3])});
  ASSERT_EQ(games.size(), 2u) << out;
  // The scenario meant: a lost game (a wrong answer, a safe sum banked later) and a won one.
  EXPECT_EQ(games[0].ending, "lost") << out;
  EXPECT_EQ(games[1].ending, "won") << out;

  const std::vector<std::string> renamed = linesOf(renameLog);
  ASSERT_FALSE(renamed.empty());

  Counters last;
  const auto moments = momentsOf(games, last);
  ASSERT_EQ(storedCounters(reference), last) << "the reference run does not add up as its lines say";

  for (std::size_t first = 1; first <= renamed.size(); first += kParallelRuns) {
    std::vector<std::pair<std::size_t, std::unique_ptr<GameRun>>> runs;
    for (std::size_t k = first; k < first + kParallelRuns && k <= renamed.size(); ++k) {
      const fs::path data = root.path() / ("kill-" + std::to_string(k));
      fs::create_directories(data);
      runs.emplace_back(k, std::make_unique<GameRun>(data, "VELQUIZ_KILL_AFTER_RENAME=" + std::to_string(k) +
                                                               " VELQUIZ_RENAME_LOG='" + data.string() + ".log'"));
    }
    for (auto& [k, run] : runs) {
      const auto [runOut, runKilled] = run->finish();
      const fs::path data = root.path() / ("kill-" + std::to_string(k));
      const Counters after = storedCounters(data);
      if (!runKilled) {
        // Saves reach the disk on a thread of their own, and one that was overtaken by a newer
        // save of the same file is never written: a run may rename fewer times than the
        // reference run. Then it ended normally, with every counter stored.
        EXPECT_LT(linesOf(fs::path(data.string() + ".log")).size(), k) << "rename " << k << " did not kill: " << runOut;
        EXPECT_EQ(after, last) << "a run that was not killed (" << k << ")";
        continue;
      }
      EXPECT_TRUE(moments.count(after)) << "killed after rename " << k << " of " << renamed.size() << " ("
                                        << renamed[k - 1] << "): " << describe(after);
    }
  }
}

}  // namespace
