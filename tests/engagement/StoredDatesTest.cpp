#include <gtest/gtest.h>

#include "engine/time/WallClock.h"
#include "game/core/QuestionTimeController.h"
#include "game/foundation/PlayerPrefsManager.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::DateTime;
using engine::WallClock;
using Velquiz::QuestionTimeController;

// Dates the game stores follow the simulated wall clock, across midnight and the year.
class StoredDatesTest : public testing_support::HeadlessWorldTest {
 protected:
  StoredDatesTest() { WallClock::simulate(DateTime::FromYmdHms(2027, 12, 31, 23, 59, 0), 0, world().clock()); }
  ~StoredDatesTest() override { WallClock::stopSimulating(); }
};

TEST_F(StoredDatesTest, TheQuestionHistoryAndStoredDatesUseTheSimulatedClock) {
  QuestionTimeController::SetLastShow("q1");
  EXPECT_EQ(DateTime::FromBinary(QuestionTimeController::GetLastShow("q1")),
            DateTime::FromYmdHms(2027, 12, 31, 23, 59, 0));
  advance(120);
  QuestionTimeController::SetLastShow("q2");
  EXPECT_EQ(DateTime::FromBinary(QuestionTimeController::GetLastShow("q2")).ToIsoString(),
            "2028-01-01T00:01:00.0000000Z");
  EXPECT_EQ(Velquiz::PlayerPrefsManager::GetDateTime("never_written").ToIsoString(), "2028-01-01T00:01:00.0000000Z");
  // Fourteen days later by the wall clock, the first question is old enough to come back.
  EXPECT_FALSE(QuestionTimeController::IsOlderThan("q1", 14 * 24));
  WallClock::simulate(DateTime::FromYmdHms(2028, 1, 15, 0, 0, 0), 0, world().clock());
  EXPECT_TRUE(QuestionTimeController::IsOlderThan("q1", 14 * 24));
}

}  // namespace
