#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/window/WindowLoop.h"

namespace {

using engine::FramePace;

constexpr double kNever = std::numeric_limits<double>::infinity();

struct PaceCase {
  const char* name;
  bool moving;
  double scheduled;
  bool woken;
  double due;  // after a frame that began at 10 s
};
void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class FramePaceTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FramePaceTest, TheNextFrameIsDueAsTheLastOneLeftThings) {
  FramePace pace;
  EXPECT_EQ(pace.due(false), 0.0);  // the first frame at once
  pace.begin(10.0);
  pace.end(GetParam().moving, GetParam().scheduled);
  EXPECT_NEAR(pace.due(GetParam().woken), GetParam().due, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Pace, FramePaceTest,
    ::testing::Values(PaceCase{"MovingKeepsTheFramePace", true, kNever, false, 10 + FramePace::kFrame},
                      PaceCase{"AFrameWantedAtOnceKeepsThePace", false, 0.0, false, 10 + FramePace::kFrame},
                      PaceCase{"StillWaitsForATimedWait", false, 0.05, false, 10.05},
                      PaceCase{"ATimedWaitSoonerThanAFrameWaitsAFrame", false, 0.001, false, 10 + FramePace::kFrame},
                      PaceCase{"StillWithNothingScheduledLooksAgainAfterALongWait", false, kNever, false,
                               10 + FramePace::kIdleFrame},
                      PaceCase{"AnEventEndsTheWaitAtTheNextFrame", false, kNever, true, 10 + FramePace::kFrame}),
    [](const ::testing::TestParamInfo<PaceCase>& param) { return std::string(param.param.name); });

TEST(FramePace, FramesStayOnTheGridUnlessAWholeFrameLate) {
  FramePace pace;
  pace.begin(1.0);
  pace.end(true, kNever);
  const double slot = 1.0 + FramePace::kFrame;
  EXPECT_NEAR(pace.due(false), slot, 1e-12);
  // Started a millisecond late (a wait rounded up): the next slot is still on the grid.
  pace.begin(slot + 0.001);
  pace.end(true, kNever);
  EXPECT_NEAR(pace.due(false), slot + FramePace::kFrame, 1e-12);
  // A frame later than a whole slot starts a new grid.
  pace.begin(slot + 0.1);
  pace.end(true, kNever);
  EXPECT_NEAR(pace.due(false), slot + 0.1 + FramePace::kFrame, 1e-12);
}

}  // namespace
