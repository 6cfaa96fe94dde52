/*
 * Checks the record of when questions were last shown: the form of the stored times, when they
 * reach the data store, and how age limits are judged against them. The first change in a frame is
 * written at once, while later ones in that frame wait and go out together on the next. Tests
 * therefore step a frame wherever the next change must be written immediately, and compare the
 * store with the controller's in-memory map. The clock is pinned, so expected times are exact to
 * the tick.
 */
#include "game/core/QuestionTimeController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/time/DateTime.h"
#include "engine/time/Time.h"
#include "game/core/QuestionItem.h"
#include "game/foundation/DataManager.h"
#include "support/HeadlessWorld.h"

namespace Velquiz {
namespace {

using engine::DateTime;
using Map = QuestionTimeController::Map;

// Bit 62 marks a time as UTC in the binary form. Adding it equals setting the bit as long as the
// tick count stays below 2^62.
constexpr std::int64_t kUtcKind = std::int64_t{1} << 62;

class QuestionTimeControllerTest : public testing_support::HeadlessWorldTest {
 protected:
  QuestionTimeControllerTest() {
    now_ = DateTime::FromYmdHms(2030, 3, 1, 12);
    DateTime::setNowSource([] { return now_; });
  }
  // Removes the replaced clock, so that tests run later do not see the pinned time.
  ~QuestionTimeControllerTest() override { DateTime::setNowSource(nullptr); }

  // What the data store holds under "questionTime" right now.
  static Map stored() { return DataManager::instance().LoadDictionary<std::string, std::int64_t>("questionTime"); }
  // Puts a marker into the store: if it is still there later, nothing was written meanwhile.
  static void markStore() { DataManager::instance().SaveDictionary(Map{{"marker", 1}}, "questionTime"); }

  // Static because the clock lambda captures nothing and so cannot reach a member of the fixture
  // object.
  static inline DateTime now_;
};

TEST_F(QuestionTimeControllerTest, StoresTheUtcBinaryFormUnderQuestionTime) {
  EXPECT_EQ(QuestionTimeController::KEY_DICT, "questionTime");
  QuestionTimeController::SetLastShow("q1");
  const std::int64_t binary = now_.Ticks() + kUtcKind;
  EXPECT_EQ(QuestionTimeController::GetLastShow("q1"), binary);
  EXPECT_EQ(stored(), (Map{{"q1", binary}}));
  EXPECT_EQ(QuestionTimeController::GetLastShow("never"), 0);

  // Starts a new frame, so the second change is again the first of its frame; without this the
  // store would still hold the earlier time.
  frames(1);
  const DateTime later = now_.AddHours(3);
  QuestionTimeController::SetLastShow("q1", later);
  EXPECT_EQ(stored(), (Map{{"q1", later.Ticks() + kUtcKind}}));
}

TEST_F(QuestionTimeControllerTest, HistoryKeepsTheOrderQuestionsWereFirstShown) {
  // The ids are deliberately out of alphabetical order, so a map sorted by key would fail the
  // comparison.
  for (const char* qid : {"q9", "q1", "q5"}) {
    QuestionTimeController::SetLastShow(qid);
    frames(1);
  }
  // Showing q1 again updates its time but must not move it to the end.
  QuestionTimeController::SetLastShow("q1", now_.AddHours(1));
  frames(1);
  std::vector<std::string> order;
  for (const auto& [qid, shown] : stored()) order.push_back(qid);
  EXPECT_EQ(order, (std::vector<std::string>{"q9", "q1", "q5"}));
}

// The limit is now minus the given hours, and the comparison is strict: shown exactly 336 hours
// ago is not older than 336 hours, one tick earlier is. Negative hours put the limit in the
// future, so with -24 a time one tick short of a day ahead still counts as older.
TEST_F(QuestionTimeControllerTest, IsOlderThanComparesTicksAgainstNowMinusHours) {
  const std::int64_t hour = DateTime::kTicksPerHour;
  struct Case {
    std::int64_t storedFromNow;  // ticks relative to now
    int hours;
    bool older;
  };
  const Case cases[] = {
      {-336 * hour - 1, 336, true},
      {-336 * hour, 336, false},
      {-241 * hour, 240, true},
      {-239 * hour, 240, false},
      {-1, 0, true},
      {0, 0, false},
      {24 * hour - 1, -24, true},
      {24 * hour, -24, false},
  };
  for (const auto& c : cases) {
    // No frame is stepped between rows, so the answer has to come from memory, not from the store,
    // which lags behind.
    QuestionTimeController::SetLastShow("q", now_.AddTicks(c.storedFromNow));
    EXPECT_EQ(QuestionTimeController::IsOlderThan("q", c.hours), c.older)
        << "stored " << c.storedFromNow << " ticks from now, hours " << c.hours;
  }
  // A question without a record passes whatever the limit, even with one set more than eleven
  // years ahead.
  for (const int hours : {336, 0, -24, -100000})
    EXPECT_TRUE(QuestionTimeController::IsOlderThan("never shown", hours)) << hours;

  QuestionItem item;
  item.QID = "q";
  // Thirteen hours lies between the two waits below, so the 12-hour one has passed and the 14-hour
  // one has not.
  QuestionTimeController::SetLastShow("q", now_.AddHours(-13));
  EXPECT_TRUE(item.IsAllowedByTime(12));
  EXPECT_FALSE(item.IsAllowedByTime(14));
  EXPECT_EQ(item.LastShowTime(), now_.AddHours(-13).ToBinary());
}

TEST_F(QuestionTimeControllerTest, ManyChangesInOneFrameWriteOnceNowAndOnceOnTheNextFrame) {
  for (const int count : {2, 50}) {
    // Begins a fresh frame, so that the first change in the loop is written at once and replaces
    // the marker.
    frames(1);
    markStore();
    const std::string prefix = "c" + std::to_string(count) + "-";
    for (int i = 0; i < count; ++i) QuestionTimeController::SetLastShow(prefix + std::to_string(i));
    // Only the first change of the frame was written.
    const auto now = stored();
    EXPECT_EQ(now.count(prefix + "0"), 1u);
    EXPECT_EQ(now.count(prefix + "1"), 0u);

    frames(1);
    // The flush brings the store level with memory, including the changes held back in the
    // previous frame.
    EXPECT_EQ(stored(), QuestionTimeController::data()) << count;
    markStore();
    frames(3);
    EXPECT_EQ(stored(), (Map{{"marker", 1}})) << "written again after the flush, count " << count;
  }
}

TEST_F(QuestionTimeControllerTest, ChangesWhileGameTimeStandsStillAreStillWritten) {
  // With a time scale of zero, scaled time stands still while frames go on. A delay measured in
  // game time would hold "b" back for good.
  engine::Time::setTimeScale(0.0f);
  frames(1);
  QuestionTimeController::SetLastShow("a");
  frames(3);
  QuestionTimeController::SetLastShow("b");
  frames(1);
  EXPECT_EQ(stored().count("b"), 1u);
}

TEST_F(QuestionTimeControllerTest, HistoryComesBackAfterARestart) {
  const DateTime shown = now_.AddHours(-100);
  // The second change of a frame waits for the next one: ending the run first must not lose it.
  for (const int framesBeforeTheEnd : {1, 0}) {
    // Clears what the previous pass left; the frame after it makes q1 a first change, written at
    // once, and q2 a waiting one.
    QuestionTimeController::setData({});
    frames(1);
    QuestionTimeController::SetLastShow("q1", shown);
    QuestionTimeController::SetLastShow("q2");
    frames(framesBeforeTheEnd);

    // With zero frames stepped, ending the run is the last chance to write q2. Disposing of the
    // data manager then forces the history to be loaded from storage.
    restartWorld();
    DataManager::Dispose();
    EXPECT_EQ(QuestionTimeController::data(), (Map{{"q1", shown.ToBinary()}, {"q2", now_.ToBinary()}}))
        << framesBeforeTheEnd << " frames before the end";
    EXPECT_TRUE(QuestionTimeController::IsOlderThan("q1", 99));
    EXPECT_FALSE(QuestionTimeController::IsOlderThan("q2", 0));
  }
}

TEST_F(QuestionTimeControllerTest, NothingStoredMeansEveryQuestionIsOldEnough) {
  EXPECT_TRUE(QuestionTimeController::data().empty());
  EXPECT_TRUE(QuestionTimeController::IsOlderThan("any", -24));
  // Reading alone writes nothing.
  EXPECT_FALSE(DataManager::instance().HasKey("questionTime"));
}

TEST_F(QuestionTimeControllerTest, ReplacingTheHistorySavesIt) {
  QuestionTimeController::SetLastShow("old");
  frames(1);
  const Map replacement{{"new", now_.AddHours(-1).ToBinary()}};
  // The new map replaces the old one instead of merging with it, so "old" disappears, and it is
  // saved without waiting for a frame.
  QuestionTimeController::setData(replacement);
  EXPECT_EQ(QuestionTimeController::data(), replacement);
  EXPECT_EQ(stored(), replacement);
}

}  // namespace
}  // namespace Velquiz
