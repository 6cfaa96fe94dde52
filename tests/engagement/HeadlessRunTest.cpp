/*
 * Starts the built velquiz program as a child process in headless mode and judges it from outside:
 * by its exit code, its printed text and the files it leaves in a temporary data folder. A script
 * written into that folder can drive the run, and the simulated start time comes in as an
 * argument. The first test reads back the notification schedule saved when focus is lost; the
 * second expects a non-zero exit code for arguments that cannot be accepted.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/time/DateTime.h"
#include "support/HeadlessWorld.h"
#include "support/VelquizProgram.h"

namespace {

namespace fs = std::filesystem;
using engine::DateTime;

using testing_support::velquizProgram;

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(velquizProgram())) GTEST_SKIP() << "velquiz is not built in " << velquizProgram().parent_path();
  }
  // Exit code of a headless run on the test's data folder; its output goes to `output`.
  int run(const std::string& arguments) {
    const std::string binary = velquizProgram().string();
    // Single quotes keep paths with spaces in one piece in the shell, and 2>&1 folds stderr into
    // the pipe so error messages reach `output` as well.
    const std::string command =
        "'" + binary + "' --headless -v --data-dir '" + data.path().string() + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = ::pclose(pipe);
    // WEXITSTATUS means something only after a normal exit. Other ends become -1, which no real
    // exit code (0 to 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path script(const std::string& text) {
    const auto file = data.path() / "run.script";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is handed out.
    std::ofstream(file) << text;
    return file;
  }

  testing_support::TempFolder data;
  // Grows over all runs of one test, since run() appends and does not clear it.
  std::string output;
};

TEST_F(HeadlessRunTest, LeavingTheGameAtNightLeavesTwentyNotificationsOnDisk) {
  ASSERT_EQ(run("--now 2027-03-01T21:30:00Z --script '" + script("wait 3\nfocus off\n").string() + "'"), 0) << output;
  std::ifstream in(data.path() / "notifications.json");
  ASSERT_TRUE(in) << output;
  const auto json = nlohmann::json::parse(in);
  ASSERT_EQ(json["notifications"].size(), 20u);
  // Left at 21:30:03: 5 h later is 02:30, in the night, so the series starts at 12:30 the next
  // day and goes on every 48 hours.
  const DateTime first = DateTime::FromYmdHms(2027, 3, 2, 12, 30, 3);
  for (int i = 0; i < 20; ++i) {
    const auto& n = json["notifications"][i];
    EXPECT_EQ(n["id"], i);
    EXPECT_EQ(n["status"], "scheduled");
    const std::string text = n["fireTime"];
    EXPECT_EQ(text.back(), 'Z') << text;
    DateTime fire;
    ASSERT_TRUE(DateTime::TryParseIso(text, fire)) << text;
    // The second of tolerance covers frame time and rounding. For i = 1 the expected time is
    // 2027-03-04T12:30:03.
    EXPECT_NEAR(fire.SecondsSince(first.AddHours(48.0 * i)), 0.0, 1.0) << text;
  }
}

TEST_F(HeadlessRunTest, BadWallClockAndLoginAnswersAreRefused) {
  EXPECT_NE(run("--now 2027-03-01 --run-for 0"), 0);
  EXPECT_NE(output.find("2027-01-05T23:59:00Z"), std::string::npos) << output;
  EXPECT_NE(run("--social-login maybe --run-for 0"), 0);
}

}  // namespace
