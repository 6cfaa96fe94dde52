// Kills the game right after each file rename of a two-game run, at every one in turn, and
// reads the statistics back as the next start would: they must always be the counters of a
// moment between two game events (a game started, an answer given, a prize banked, a game
// won), never half of one event. Then stops runs with each quit signal mid-game on a slow
// disk: every answer the run printed must be stored.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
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

// The game lines of a bot run's output.
std::vector<GameLine> gameLinesOf(const std::string& out) {
  std::vector<GameLine> games;
  static const std::regex gameLine(R"(^game \d+: (lost|won|took the money|left), rung (\d+), banked (\d+)(?:, .*)?$)");
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (std::smatch m; std::regex_match(line, m, gameLine)) games.push_back({m[1], std::stoi(m[2]), std::stoi(m[3])});
  return games;
}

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
  const std::vector<GameLine> games = gameLinesOf(out);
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

// Far more than a run plays before the signal stops it.
constexpr int kSlowDiskGames = 20;

// A bot run in the background on a disk whose every fsync takes 5 ms longer, so that saves
// are still queued when a signal comes; its standard output is read a line at a time.
class SlowDiskRun {
 public:
  explicit SlowDiskRun(const fs::path& data) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    const std::string command =
        "LC_ALL=en_US.UTF-8 VELQUIZ_FSYNC_DELAY_MS=5 LD_PRELOAD='" + std::string(VELQUIZ_SLOW_FSYNC) + "' exec '" +
        VELQUIZ_PROGRAM + "' --headless --data-dir '" + data.string() + "' --device-id " + kDeviceId + " --autoplay " +
        std::to_string(kSlowDiskGames) +
        " --seed 24 --bot-accuracy 0.95 --bot-hints 0 --ads '" VELQUIZ_SOURCE_ASSETS "/ads/no-fill.json' 2>/dev/null";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = ::fdopen(fds[0], "r");
  }
  ~SlowDiskRun() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      wait();
    }
    if (out_) std::fclose(out_);
  }
  SlowDiskRun(const SlowDiskRun&) = delete;
  SlowDiskRun& operator=(const SlowDiskRun&) = delete;

  // Reads the output up to the first game line (a second game under way) and returns all
  // read; false at the end of the output before it.
  bool readFirstGame() {
    std::array<char, 512> buffer{};
    while (out_ && std::fgets(buffer.data(), buffer.size(), out_)) {
      output += buffer.data();
      if (std::string_view(buffer.data()).substr(0, 5) == "game ") return true;
    }
    return false;
  }
  void signal(int sig) const { ::kill(pid_, sig); }
  // Reads the rest of the output and waits for the exit; the wait status.
  int finish() {
    std::array<char, 512> buffer{};
    while (out_ && std::fgets(buffer.data(), buffer.size(), out_)) output += buffer.data();
    return wait();
  }
  std::string output;

 private:
  int wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
};

struct QuitSignalCase {
  int signal;
  const char* name;
};

class QuitSignalTest : public CrashPointsTest, public ::testing::WithParamInterface<QuitSignalCase> {};

TEST_P(QuitSignalTest, ARunStoppedBySignalKeepsEveryPrintedAnswerAndExitsZero) {
#if defined(VELQUIZ_UNDER_ASAN)
  GTEST_SKIP() << "the fsync shim cannot be preloaded before the address sanitizer's runtime";
#endif
  if (!fs::exists(VELQUIZ_PROGRAM)) GTEST_SKIP() << VELQUIZ_PROGRAM << " is not built";
  const fs::path data = root.path() / GetParam().name;
  fs::create_directories(data);
  SlowDiskRun run(data);
  ASSERT_TRUE(run.readFirstGame()) << run.output;
  run.signal(GetParam().signal);
  const int status = run.finish();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << run.output;
  const auto games = gameLinesOf(run.output);
  ASSERT_FALSE(games.empty());
  ASSERT_LT(games.size(), static_cast<std::size_t>(kSlowDiskGames)) << "the signal came after the run's end";
  Counters printed;
  momentsOf(games, printed);
  const auto [games0, won0, answers0, correct0, earned0] = printed;
  const auto [games1, won1, answers1, correct1, earned1] = storedCounters(data);
  // The game that the signal stopped may have counted some more.
  EXPECT_GE(answers1, answers0) << describe(printed) << " printed, stored " << describe(storedCounters(data));
  EXPECT_GE(correct1, correct0);
  EXPECT_GE(games1, games0);
  EXPECT_GE(won1, won0);
  EXPECT_GE(earned1, earned0);
}

INSTANTIATE_TEST_SUITE_P(EachQuitSignal, QuitSignalTest,
                         ::testing::Values(QuitSignalCase{SIGTERM, "SIGTERM"}, QuitSignalCase{SIGINT, "SIGINT"},
                                           QuitSignalCase{SIGHUP, "SIGHUP"}),
                         [](const ::testing::TestParamInfo<QuitSignalCase>& row) {
                           return std::string(row.param.name);
                         });

TEST_F(CrashPointsTest, ASecondQuitSignalEndsTheRunAtOnce) {
#if defined(VELQUIZ_UNDER_ASAN)
  GTEST_SKIP() << "the fsync shim cannot be preloaded before the address sanitizer's runtime";
#endif
  if (!fs::exists(VELQUIZ_PROGRAM)) GTEST_SKIP() << VELQUIZ_PROGRAM << " is not built";
  SlowDiskRun run(root.path());
  ASSERT_TRUE(run.readFirstGame()) << run.output;
  // Two kinds, as one kind sent twice may arrive as one; either may be handled first.
  run.signal(SIGTERM);
  run.signal(SIGINT);
  const int status = run.finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(WEXITSTATUS(status) == 128 + SIGINT || WEXITSTATUS(status) == 128 + SIGTERM) << WEXITSTATUS(status);
}

}  // namespace
