#include <gtest/gtest.h>

#include <string>

#include "engine/time/DateTime.h"
#include "game/core/QuestionTimeController.h"
#include "support/HeadlessWorld.h"
#include "tools/RunProgram.h"

namespace {

using engine::DateTime;
using Velquiz::QuestionTimeController;

// tools/repeat-check counts repeats from what stats_reader --question-history prints of a
// data folder the game wrote.
class QuestionHistoryReader : public testing_support::HeadlessWorldTest {
 protected:
  tools_tests::ProgramRun read(const std::string& deviceId) {
#ifdef VELQUIZ_STATS_READER
    return tools_tests::RunProgram(
        VELQUIZ_STATS_READER, {"--question-history", "--data-dir", dataFolder.path().string(), "--device-id", deviceId},
        dataFolder.path().string());
#else
    (void)deviceId;
    return {};
#endif
  }
};

TEST_F(QuestionHistoryReader, PrintsEachQuestionsLastShowInUnixSecondsOldestFirst) {
#ifndef VELQUIZ_STATS_READER
  GTEST_SKIP() << "stats_reader is not part of this build";
#endif
  QuestionTimeController::SetLastShow("en-d2-0007", DateTime::FromYmdHms(2027, 3, 1, 8, 0, 0));
  QuestionTimeController::SetLastShow("en-d1-0001", DateTime::FromYmdHms(2027, 3, 1, 9, 0, 5));
  QuestionTimeController::SetLastShow("en-d2-0007", DateTime::FromYmdHms(2027, 3, 2, 9, 0, 30));  // shown again
  frames(2);       // writes in one frame are coalesced into the next
  restartWorld();  // the run ends

  const auto run = read("test-device-0001");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "1803891605 en-d1-0001\n1803978030 en-d2-0007\n");
  // The files are keyed by the device: another device reads no history.
  EXPECT_EQ(read("another-device").out, "");
}

}  // namespace
