/*
 * Runs the bank checker as a separate process on fixture folders and compares its exit code and
 * standard output with the expected report. RunChecker spawns the program, drains its output
 * through a pipe, then collects its exit status, and the tests judge the resulting CheckerRun. The
 * tests expect exit code 0 for banks without errors, 1 when a problem is reported and 2 for
 * arguments that cannot be used. In a build without the checker's path the fixture skips its
 * tests, so the empty result of RunChecker is not judged there.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// POSIX leaves this declaration to the program; it is handed to posix_spawn so that the child gets
// the test's own environment.
extern char** environ;

namespace {

// The literals are joined at compile time, so VELQUIZ_SOURCE_ASSETS has to expand to a string
// literal.
const char* const kFixtures = VELQUIZ_SOURCE_ASSETS "/../tests/fixtures/banks";

struct CheckerRun {
  // Stays -1 when the pipe or the spawn fails or the child dies from a signal. An exit status lies
  // between 0 and 255, so a crash cannot pass for a verdict.
  int exitCode = -1;
  std::string out;
};

// Runs the checker program in the fixture folder, so that the paths it prints are short.
CheckerRun RunChecker(const std::vector<std::string>& args) {
#ifdef VELQUIZ_BANK_CHECKER
  const std::string program = VELQUIZ_BANK_CHECKER;
  // The entries point into program and args, which both outlive the spawn. The casts are needed
  // only because posix_spawn takes pointers to non-const characters.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  // The argument list has to end with a null pointer; the child finds its end that way.
  argv.push_back(nullptr);

  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order they are added, so its standard output must
  // be tied to the pipe before both original ends are closed. Standard error goes to /dev/null and
  // never mixes into the compared text.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  // Makes relative arguments such as "good" resolve inside the fixture folder.
  posix_spawn_file_actions_addchdir_np(&actions, kFixtures);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before reading: read reports the end only once no write
  // end is open, and the loop below would otherwise wait forever.
  close(pipeFds[1]);

  CheckerRun run;
  char buffer[4096];
  // Output is drained before waiting for the child. In the other order, a report larger than the
  // pipe's capacity would block the child on its write and the parent on its wait.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    run.out.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  // pid means something only after a successful spawn. Waiting also reaps the child, and WIFEXITED
  // keeps a death by signal at -1.
  if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
#else
  (void)args;
  return {};
#endif
}

class BankChecker : public testing::Test {
 protected:
  void SetUp() override {
#ifndef VELQUIZ_BANK_CHECKER
    GTEST_SKIP() << "bank_checker is not part of this build";
#endif
  }
};

// The whole text is compared, so the order of banks and summary lines counts too. Two, three and
// one questions per difficulty add up to the six from both files.
TEST_F(BankChecker, PassesCleanBanksAndCountsDisplayedCharacters) {
  // The fixtures hold answers of exactly 28 characters: one with umlauts (31 bytes), one
  // whose entities make it longer in the file; a README that is not a bank is skipped.
  const CheckerRun run = RunChecker({"good"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "good/de_small.csv: 3 questions\n"
            "good/en_small.json: 3 questions\n"
            "Questions per difficulty:\n"
            "  1: 2\n"
            "  2: 3\n"
            "  3: 1\n"
            "6 questions in 2 banks: OK\n");
}

// The closing 14 counts the error lines only, not the note about the shared QID. Question 2, whose
// difficulty "x" is no number, is tallied under 0 next to question 3, which gives "0: 2".
TEST_F(BankChecker, ReportsEveryProblemOfBrokenBanks) {
  const CheckerRun run = RunChecker({"bad"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(
      run.out,
      "bad/broken.json: 0 questions\n"
      "bad/problems.csv: 1 questions\n"
      "bad/problems.json: 4 questions\n"
      "error: bad/broken.json:3: ### Question bank bad/broken.json skipped: not valid JSON at line 3, column 24: "
      "syntax error while parsing object - unexpected string literal; expected '}'\n"
      "error: bad/problems.csv:3: the line has 6 fields instead of 7\n"
      "error: bad/problems.csv:4: ### Skipped line 4 of bad/problems.csv: the correct answer number \"9\" is not "
      "1 to 4\n"
      "error: bad/problems.csv:5: ### Skipped line 5 of bad/problems.csv: the difficulty score \"viel\" is not an "
      "integer\n"
      "error: bad/problems.json: question 1 (QID 1): answer \"paris\" repeats \"Paris\"\n"
      "error: bad/problems.json: question 2 (QID 1): WrongAnswer3 is empty\n"
      "error: bad/problems.json: question 2 (QID 1): Difficulty \"x\" is not a number\n"
      "error: bad/problems.json: question 2 (QID 1): duplicate question \"what is the CAPITAL of france?\", first "
      "in bad/problems.json: question 1 (QID 1)\n"
      "note: bad/problems.json: question 2 (QID 1): QID also used by bad/problems.json: question 1 (QID 1)\n"
      "error: bad/problems.json: question 3 (QID 3): difficulty 0 is outside 1-10 and never asked\n"
      "error: bad/problems.json: question 3 (QID 3): question is 141 characters long (at most 140)\n"
      "error: bad/problems.json: question 3 (QID 3): answer \"Abcdefghijklmnopqrstuvwxyz123\" is 29 characters "
      "long (at most 28)\n"
      "error: bad/problems.json: question 4: QID is empty\n"
      "error: bad/problems.json: question 4: Question is empty\n"
      "error: bad/problems.json: question 4: difficulty 11 is outside 1-10 and never asked\n"
      "Questions per difficulty:\n"
      "  0: 2\n"
      "  1: 1\n"
      "  5: 1\n"
      "  11: 1\n"
      "5 questions in 3 banks: 14 errors\n");
}

TEST_F(BankChecker, ReadsPastAByteOrderMarkAndSurvivesNumbersBeyondADouble) {
  const CheckerRun run = RunChecker({"odd"});
  EXPECT_EQ(run.exitCode, 1) << run.out;  // exited with its verdict rather than aborting
  // Only fragments are searched for; the last one stops before the parser's own message, so its
  // wording is left open.
  for (const char* line :
       {"odd/bom.json: 1 questions\n", "odd/extra_score.json: 1 questions\n", "odd/huge_number.json: 0 questions\n",
        "error: odd/huge_number.json: ### Question bank odd/huge_number.json skipped: "})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

struct Case {
  std::vector<std::string> args;
  int exitCode;
  std::string line;  // a line the report must hold; empty when only the exit code matters
};

// Deriving from BankChecker brings its skip along for the parameterised tests.
class BankCheckerOptions : public BankChecker, public testing::WithParamInterface<Case> {};

TEST_P(BankCheckerOptions, ExitsAndReports) {
  const CheckerRun run = RunChecker(GetParam().args);
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.out;
  if (!GetParam().line.empty()) {
    // The added line break anchors the match at the end of a line, so a longer line that merely
    // begins with the expected text does not pass.
    EXPECT_NE(run.out.find(GetParam().line + "\n"), std::string::npos) << run.out;
  }
}

// Limits are tried on both sides: six questions meet a minimum of 6 but not 7, and difficulty 3
// has one question, enough for 1 but not 2. Without a difficulty range the minimum applies up to
// 10, where the good banks have none. No arguments, a reversed range and a minimum that is not a
// number all end with 2.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BankCheckerOptions,
    testing::Values(
        Case{{"--min-per-difficulty", "1", "--difficulties", "1-3", "good"}, 0, "6 questions in 2 banks: OK"},
        Case{{"--min-per-difficulty", "2", "--difficulties", "1-3", "good"},
             1,
             "error: all banks: difficulty 3 has 1 questions (at least 2)"},
        Case{{"--min-per-difficulty", "1", "good"}, 1, "error: all banks: difficulty 10 has 0 questions (at least 1)"},
        Case{{"--min-total", "6", "good"}, 0, ""},
        Case{{"--min-total", "7", "good"}, 1, "error: all banks: there are 6 questions (at least 7)"},
        Case{{"--max-answer-length", "27", "good/en_small.json"},
             1,
             "error: good/en_small.json: question 3 (QID en-3): answer \"Abcdefghijklmnopqrstuvwxyz12\" is 28 "
             "characters long (at most 27)"},
        Case{{"--difficulties", "2-3", "good/en_small.json"},
             1,
             "error: good/en_small.json: question 1 (QID en-1): difficulty 1 is outside 2-3 and never asked"},
        Case{{"good/en_small.json", "good/de_small.csv"}, 0, "6 questions in 2 banks: OK"},
        Case{{"good/README.txt"}, 1, "error: good/README.txt: not a bank: the name must end in .json or .csv"},
        Case{{"missing.json"}, 1, "error: missing.json: no such file or folder"}, Case{{}, 2, ""},
        Case{{"--difficulties", "5-1", "good"}, 2, ""}, Case{{"--min-total", "many", "good"}, 2, ""}));

}  // namespace
