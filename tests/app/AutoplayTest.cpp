/*
 * Runs the built velquiz program headless with its autoplay bot and checks that its results agree
 * with each other. A test starts the program through a shell, captures standard output and
 * standard error apart, and parses the output into game lines and one statistics line.
 * expectConsistent then adds up the games, compares the sums with the statistics, and reads the
 * stored counters back from the run's data folder. Further tests cover repeatability by seed, bot
 * accuracy, the language banks, and runs that cannot make progress.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/device/DeviceInfo.h"
#include "game/core/PlayerStats.h"
#include "game/core/QuestionTimeController.h"
#include "game/foundation/DataManager.h"
#include "support/HeadlessWorld.h"
#include "support/VelquizProgram.h"

namespace {

namespace fs = std::filesystem;

using testing_support::velquizProgram;

// Result of one run. The exit code stays at -1 if the program could not be started or did not exit
// normally, so it cannot be taken for success.
struct Outcome {
  int exitCode = -1;
  std::string out;  // standard output only
  std::string err;
};

// One "game N: ..." line. The fields after the hints keep their defaults when the line has no ads
// part.
struct GameLine {
  int number = 0;
  std::string ending;
  int rung = 0;
  int banked = 0;
  int hints = 0;
  int interstitials = -1;  // -1: the line does not say
  int rewarded = -1;
  int continues = 0;
};

// The closing "statistics:" line. The numbers start at -1, which no parsed line can give, and
// earnedText is whatever stands before the digits of the earned sum, such as a currency sign.
struct Statistics {
  int answers = -1, correct = -1, wrong = -1, games = -1, won = -1, earned = -1;
  std::string accuracy, earnedText;
};

// Lines that match neither pattern are kept in otherLines and not dropped, so unexpected output
// can fail a test.
struct Report {
  std::vector<GameLine> games;
  std::optional<Statistics> statistics;
  std::vector<std::string> otherLines;
};

Report parse(const std::string& out) {
  // What follows the hints (the ads shown, ...) is read by the tests that need it.
  static const std::regex game(
      R"(^game (\d+): (lost|won|took the money|left), rung (\d+), banked (-?\d+), hints (\d+)( \((\w+)(, \w+)*\))?(, ads (\d+) interstitial \+ (\d+) rewarded, continues (\d+))?(, .*)?$)");
  static const std::regex stats(
      R"(^statistics: answers (\d+), correct (\d+), wrong (\d+), accuracy (\S+), games (\d+), won (\d+), earned (\D*)(\d+)$)");
  Report report;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, game)) {
      // For "game 2: lost, rung 4, banked 500, hints 1" this gives number 2, ending "lost", rung
      // 4, banked 500 and hints 1. The ad counts keep their defaults.
      GameLine g{std::stoi(m[1]), m[2], std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])};
      // Group 9 is the whole optional ads part. Its numbers in groups 10 to 12 are empty when it
      // is missing, and std::stoi would throw on them.
      if (m[9].matched) {
        g.interstitials = std::stoi(m[10]);
        g.rewarded = std::stoi(m[11]);
        g.continues = std::stoi(m[12]);
      }
      report.games.push_back(g);
    } else if (std::regex_match(line, m, stats)) {
      // The values follow the order of the struct, not of the line: the two strings come last
      // there, so groups 4 and 7 stand at the end.
      report.statistics = Statistics{std::stoi(m[1]),
                                     std::stoi(m[2]),
                                     std::stoi(m[3]),
                                     std::stoi(m[5]),
                                     std::stoi(m[6]),
                                     std::stoi(m[8]),
                                     m[4],
                                     m[7]};
    } else {
      report.otherLines.push_back(line);
    }
  }
  return report;
}

// The end of a long text, for failure messages.
std::string tail(const std::string& text) { return text.substr(text.size() > 3000 ? text.size() - 3000 : 0); }

// "81.25%" for 13 of 16.
std::string percentText(int correct, int answers) {
  // No answers give "0.00%" and no division by zero. The result is compared as text with the
  // program's own, so the float arithmetic and the two decimals are part of the check.
  const float fraction = answers > 0 ? static_cast<float>(correct) / static_cast<float>(answers) : 0.0f;
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.2f%%", static_cast<double>(fraction * 100.0f));
  return text.data();
}

// Fixture that runs the real program in a process of its own. The world it inherits is used to
// read back what the run stored.
class AutoplayTest : public testing_support::HeadlessWorldTest {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so a build without the program reports
    // skipped tests and not failures.
    if (!fs::exists(velquizProgram())) GTEST_SKIP() << "velquiz is not built in " << velquizProgram().parent_path();
  }

  // Runs velquiz headless on a data folder of its own (the fixture's unless given).
  Outcome velquiz(const std::string& arguments, const fs::path& data = {}) {
    const fs::path folder = data.empty() ? dataFolder.path() : data;
    const fs::path errFile = folder / "stderr.txt";
    // An English machine unless --language says otherwise.
    const std::string command = "LC_ALL=en_US.UTF-8 '" + velquizProgram().string() + "' --headless -v --data-dir '" +
                                folder.string() + "' --device-id " + deviceId + " " + arguments + " 2>'" +
                                errFile.string() + "'";
    Outcome run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.out += buffer.data();
    // Waits for the program to end, so the error file is complete when it is read below.
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
  }

  // The lines add up among themselves, with the panel and with the stored counters.
  void expectConsistent(const Report& report, int games) {
    // A fatal check in this helper returns from the helper alone; the calling test goes on after
    // it.
    ASSERT_EQ(report.games.size(), static_cast<std::size_t>(games));
    ASSERT_TRUE(report.statistics);
    // The message, and with it front(), is evaluated just when the check fails, which means the
    // list is not empty.
    EXPECT_TRUE(report.otherLines.empty()) << report.otherLines.front();
    int rungs = 0, lost = 0, won = 0, banked = 0, continues = 0;
    for (std::size_t i = 0; i < report.games.size(); ++i) {
      const GameLine& g = report.games[i];
      SCOPED_TRACE("game " + std::to_string(g.number));
      EXPECT_EQ(g.number, static_cast<int>(i) + 1);
      EXPECT_NE(g.ending, "left");
      EXPECT_LE(g.rung, 15);
      EXPECT_GE(g.banked, 0);
      if (g.ending == "won") {
        EXPECT_EQ(g.rung, 15);
        ++won;
      }
      if (g.ending == "lost") ++lost;
      if (g.ending == "took the money") {
        EXPECT_GT(g.rung, 0);
        EXPECT_GT(g.banked, 0);
      }
      if (g.rung == 0) {
        EXPECT_EQ(g.banked, 0);
      }
      // Each continue costs a rewarded video.
      EXPECT_GE(g.rewarded, g.continues);
      // A rung stands for one correct answer, so the sum of the rungs must equal the correct
      // answers in the statistics.
      rungs += g.rung;
      banked += g.banked;
      continues += g.continues;
    }
    const Statistics& s = *report.statistics;
    // Each lost game has one wrong answer that ended it; every continue had one more.
    EXPECT_EQ(s.games, games);
    EXPECT_EQ(s.won, won);
    EXPECT_EQ(s.correct, rungs);
    EXPECT_EQ(s.wrong, lost + continues);
    // A game lost at rung 4 after one continue has 4 correct answers and 2 wrong ones, the
    // continued one and the last: 4 + 1 + 1 = 6.
    EXPECT_EQ(s.answers, rungs + lost + continues);
    EXPECT_EQ(s.earned, banked);
    EXPECT_EQ(s.accuracy, percentText(s.correct, s.answers));

    // What the run stored, read back through the data store.
    Velquiz::DataManager::Dispose();
    // The same id the program was given on its command line, set before the stats are read.
    engine::DeviceInfo::setDeviceUniqueIdentifier(deviceId);
    Velquiz::PlayerStats stored;
    EXPECT_EQ(stored.gamesTotal(), s.games);
    EXPECT_EQ(stored.gamesWin(), s.won);
    EXPECT_EQ(stored.answersTotal(), s.answers);
    EXPECT_EQ(stored.answersCorrect(), s.correct);
    EXPECT_EQ(stored.earnedCredits(), s.earned);
  }

  // Shared by the command line and the read-back in expectConsistent; the two have to agree.
  const std::string deviceId = "autoplay-test-device";
};

TEST_F(AutoplayTest, GamesAddUpToThePanelAndTheStoredCounters) {
  const Outcome run = velquiz("--seed 3 --autoplay 6 --bot-accuracy 0.9");
  ASSERT_EQ(run.exitCode, 0) << run.out << tail(run.err);
  expectConsistent(parse(run.out), 6);
  // The English banks: the semicolon reader is not used.
  EXPECT_EQ(run.err.find("### Start parsing "), std::string::npos);
}

TEST_F(AutoplayTest, TheSameSeedPlaysTheSameGames) {
  // The second run gets its own data folder, so nothing the first one stored can change its games.
  testing_support::TempFolder other;
  const Outcome first = velquiz("--seed 11 --autoplay 4");
  const Outcome second = velquiz("--seed 11 --autoplay 4", other.path());
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out, second.out);
  EXPECT_EQ(parse(first.out).games.size(), 4u);
}

TEST_F(AutoplayTest, AccuracyAtTheExtremes) {
  struct Case {
    const char* accuracy;
    const char* ending;  // of every game but those where the bot took the money
  };
  for (const Case& c : {Case{"0", "lost"}, Case{"1", "won"}}) {
    SCOPED_TRACE(std::string("accuracy ") + c.accuracy);
    testing_support::TempFolder data;
    const Outcome run = velquiz(std::string("--seed 5 --autoplay 2 --bot-accuracy ") + c.accuracy, data.path());
    ASSERT_EQ(run.exitCode, 0) << run.out << tail(run.err);
    const Report report = parse(run.out);
    ASSERT_EQ(report.games.size(), 2u);
    for (const GameLine& g : report.games) {
      // The bot may stop with its winnings at either accuracy, so such a game says nothing about
      // the answers.
      if (g.ending == "took the money") continue;
      EXPECT_EQ(g.ending, c.ending);
      if (std::string(c.ending) == "lost") {
        // Never right: lost on the first question, with nothing won.
        EXPECT_EQ(g.rung, 0);
        EXPECT_EQ(g.banked, 0);
      }
    }
  }
}

TEST_F(AutoplayTest, PlaysInGermanFromTheGermanBanks) {
  const Outcome run = velquiz("--seed 2 --autoplay 4 --language German");
  ASSERT_EQ(run.exitCode, 0) << run.out << tail(run.err);
  expectConsistent(parse(run.out), 4);
  // The reverse of the English run: here the log must show the semicolon reader at work.
  EXPECT_NE(run.err.find("### Start parsing "), std::string::npos) << "the semicolon banks were not read";
  EXPECT_EQ(run.err.find("### Question bank"), std::string::npos) << "a bank is missing";
}

TEST_F(AutoplayTest, PlaysInRussianAndUkrainianFromTheirOwnBanks) {
  for (const std::string language : {"Russian", "Ukrainian"}) {
    SCOPED_TRACE(language);
    testing_support::TempFolder data;
    const Outcome run = velquiz("--seed 4 --autoplay 5 --language " + language, data.path());
    ASSERT_EQ(run.exitCode, 0) << run.out << tail(run.err);
    EXPECT_EQ(run.err.find("### Question bank"), std::string::npos) << "a bank is missing";
    EXPECT_EQ(run.err.find("### Start parsing "), std::string::npos);
    // The run used this loop's folder and not the fixture's, so the read-back must be pointed
    // there before expectConsistent opens the store.
    engine::DeviceInfo::setPersistentDataPath(data.path());
    expectConsistent(parse(run.out), 5);

    // Every question shown, as the stored history tells, came from the language's banks.
    restartWorld();
    const auto& shown = Velquiz::QuestionTimeController::data();
    // Five games show at least one question each, and the lower bound keeps the loop below from
    // passing on an empty history.
    EXPECT_GE(shown.size(), 5u);
    const std::string prefix = language == "Russian" ? "ru-" : "uk-";
    // Searching backwards from position 0 can match just at the start, so this tests whether the
    // id begins with the language's prefix.
    for (const auto& [qid, time] : shown) EXPECT_EQ(qid.rfind(prefix, 0), 0u) << qid;
  }
}

TEST_F(AutoplayTest, AGameThatDoesNotMoveEndsTheRunWithAnError) {
  struct Case {
    const char* scene;
    const char* message;
  };
  const Case cases[] = {
      // A controller but no screens: nothing to tap.
      {R"({"objects":[{"name":"GameplayController","components":[{"type":"GameplayController",
          "fields":{"_levelParameter":{"currencySymbol":"\\u0024","levelsCosts":[100,200]}}}]}]})",
       "velquiz: autoplay: game 1 made no progress (state MENU"},
      {R"({"objects":[{"name":"Empty"}]})", "velquiz: autoplay: the scene has no gameplay controller"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const fs::path scene = dataFolder.path() / "stuck.scene.json";
    // The temporary stream is closed at the end of this statement, so the scene is fully on disk
    // before the program opens it.
    std::ofstream(scene) << c.scene;
    const Outcome run = velquiz("--autoplay 2 --scene '" + scene.string() + "'");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // A stuck game must not be reported as played.
    EXPECT_TRUE(parse(run.out).games.empty());
  }
}

}  // namespace
