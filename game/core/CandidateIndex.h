#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/core/QuestionItem.h"
#include "game/core/QuestionTimeController.h"

namespace Velquiz {

// The bank positions a rung of a new level draws from: the questions of the rung's
// difficulty whose QID is not yet in the level, under the first age limit of 336, 324, ...,
// 12, 0, -12, -24 hours that keeps any of them; the whole bank when none does.
//
// Built once per bank (the bank never changes): the positions of each difficulty, and each
// position's last show time, read from the history once and then kept current as questions
// are shown. A rung then walks only its own difficulty's positions, working out each one's
// first passing limit by arithmetic. The clock is read once per call. With the clock
// standing still the result is exactly that of ScanCandidates, position for position.
class CandidateIndex {
 public:
  static constexpr int kFirstHours = 336;
  static constexpr int kHoursStep = 12;
  static constexpr int kLastHours = -24;
  // 336 down to -24 in 12-hour steps.
  static constexpr int kTries = (kFirstHours - kLastHours) / kHoursStep + 1;

  // The bank must outlive the index and stay unchanged. The history is first read when the
  // first candidates are asked for, as the plain scan would.
  explicit CandidateIndex(std::span<const QuestionItem> bank);
  ~CandidateIndex();
  CandidateIndex(const CandidateIndex&) = delete;
  CandidateIndex& operator=(const CandidateIndex&) = delete;

  // Positions in bank order.
  std::vector<std::size_t> Candidates(int difficulty, std::span<const std::string> exclusions);

 private:
  static constexpr std::int64_t kNeverShown = std::numeric_limits<std::int64_t>::min();
  static constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);

  // Index of the first try whose age limit a question shown at `shownTicks` passes;
  // kTries when it passes none.
  static int FirstTry(std::int64_t nowTicks, std::int64_t shownTicks);
  void LoadShownTimes(const QuestionTimeController::Map& history);
  void Shown(std::string_view qid, std::int64_t binary);
  // Sets or clears the exclusion mark on every position of each QID.
  void Mark(std::span<const std::string> qids, bool excluded);

  std::span<const QuestionItem> bank_;
  std::unordered_map<std::int32_t, std::vector<std::size_t>> byDifficulty_;
  // The positions of one QID: the first, then a chain through nextSameQid_.
  std::unordered_map<std::string_view, std::size_t> firstOfQid_;
  std::vector<std::size_t> nextSameQid_;
  // Last show time in ticks per position, kNeverShown when never; valid once loaded.
  std::vector<std::int64_t> shownTicks_;
  bool loaded_ = false;
  std::vector<std::uint8_t> excluded_;
  std::size_t listener_ = 0;
};

// The rung candidates as plainly written: one scan of the bank per age limit, asking the
// question history about each question of the difficulty. The reference for CandidateIndex.
std::vector<std::size_t> ScanCandidates(std::span<const QuestionItem> bank, int difficulty,
                                        std::span<const std::string> exclusions);

// A whole level drawn with ScanCandidates: per rung, a uniform draw from the engine's random
// generator, whose QID is then excluded from later rungs. Bank positions in rung order; none
// for an empty bank. Records nothing as shown. The reference for Level's generation.
std::vector<std::size_t> ScanLevelPositions(std::span<const QuestionItem> bank, int questionsCount);

}  // namespace Velquiz
