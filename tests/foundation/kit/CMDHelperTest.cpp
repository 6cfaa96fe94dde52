/*
 * Runs real programs through CMDHelper and checks the result record, the number of callbacks and
 * the log lines. The fixture's temporary folder becomes the persistent data path and with it the
 * working directory of the commands, so a file that a command creates can be looked for there. The
 * tests rely on common POSIX tools such as echo, printf and sh.
 */
#include "game/foundation/kit/CMDHelper.h"

#include "KitTempFolder.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace NimbKit {
namespace {

using test::KitTempFolder;

class CMDHelperTest : public ::testing::Test {
 protected:
  CMDHelperTest() { engine::DeviceInfo::setPersistentDataPath(folder.path()); }
  ~CMDHelperTest() override { engine::DeviceInfo::resetOverrides(); }

  KitTempFolder folder;
  engine::LogCapture log;
  int calls = 0;
  std::function<void()> callback = [this] { ++calls; };
};

TEST_F(CMDHelperTest, RunsTheProgramCapturesItsOutputAndLogs) {
  const auto result = CMDHelper::RunCommand("/bin/echo", "hello   world", callback, true, true);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 0);
  // The three spaces shrink to one because echo receives two arguments and joins them with a
  // single space; the log line keeps the text as it was passed.
  EXPECT_EQ(result.output, "hello world\n");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"Execute /bin/echo hello   world", "Running command done!"}));
}

TEST_F(CMDHelperTest, QuotedArgumentReachesTheProgramWholeWithoutAShell) {
  // printf repeats its format for each further argument, so two arguments give two lines. A shell
  // would have expanded $HOME and, without the quotes, run touch after the semicolon.
  const auto result =
      CMDHelper::RunCommand("printf", R"("[%s]\n" "two words; touch injected" $HOME)", callback, false, true);
  EXPECT_EQ(result.output, "[two words; touch injected]\n[$HOME]\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "injected"));
  EXPECT_EQ(calls, 1);
}

TEST_F(CMDHelperTest, RunsInThePersistentDataFolderAndReportsTheExitStatus) {
  const auto pwd = CMDHelper::RunCommand("/bin/pwd", "", nullptr, false, true);
  // The newline that pwd prints is cut off, and the folder is made canonical because the printed
  // path may have its symbolic links resolved.
  EXPECT_EQ(std::filesystem::path(pwd.output.substr(0, pwd.output.size() - 1)),
            std::filesystem::canonical(folder.path()));

  const auto failing = CMDHelper::RunCommand("/bin/sh", R"(-c "exit 7")", nullptr, false, true);
  EXPECT_EQ(failing.exitCode, 7);
}

TEST_F(CMDHelperTest, WithNeitherCallbackNorWaitNothingStarts) {
  // The command is logged before the decision not to start it, so an "Execute" line alone does not
  // prove that anything ran.
  const auto result = CMDHelper::RunCommand("/usr/bin/touch", "marker", nullptr, false, false);
  EXPECT_FALSE(result.started);
  EXPECT_FALSE(std::filesystem::exists(folder / "marker"));
  EXPECT_TRUE(log.contains("Execute /usr/bin/touch marker"));
  EXPECT_FALSE(log.contains("Running command done!"));
}

TEST_F(CMDHelperTest, AProgramThatCannotStartIsLoggedAndSkipsTheCallback) {
  const auto result = CMDHelper::RunCommand("/no/such/program", "x", callback, false, true);
  // A failed start gives one error entry and no callback, so code that waits for the callback must
  // also look at this flag.
  EXPECT_FALSE(result.started);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(log.messages(engine::LogLevel::Error).size(), 1u);
  EXPECT_FALSE(log.contains("Running command done!"));
}

TEST_F(CMDHelperTest, RunCMDHandsTheWholeLineToTheShell) {
  // The line is a single argument after -c, so the pipe, the semicolon and the redirection work.
  // The second echo writes to the marker file, which leaves only "ONE TWO" in the captured output.
  const auto result = CMDHelper::RunCMD("echo one two | tr a-z A-Z; echo done > marker", callback, true, false);
  EXPECT_EQ(result.output, "ONE TWO\n");
  EXPECT_TRUE(std::filesystem::exists(folder / "marker"));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.contains("Execute /bin/sh -c echo one two | tr a-z A-Z; echo done > marker"));
}

}  // namespace
}  // namespace NimbKit
