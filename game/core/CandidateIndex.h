#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/time/DateTime.h"
#include "game/core/QuestionItem.h"
#include "game/core/QuestionTimeController.h"

namespace Velquiz {

// The bank positions a rung of a new level draws from: the questions of the rung's
// difficulty whose QID is not yet in the level, under the first age limit of 336, 324, ...,
// 12, 0, -12, -24 hours that keeps any of them; the whole bank when none does.
//
// Built once per level. Each question's last show time is looked up once and turned into
// the first limit it passes, so a rung costs one pass over its own difficulty instead of up
// to 31 scans of the bank with a history lookup per question. The clock is read once, at
// construction: a level is drawn as of one moment. With the clock standing still the result
// is exactly that of ScanCandidates, position for position.
class CandidateIndex {
 public:
  static constexpr int kFirstHours = 336;
  static constexpr int kHoursStep = 12;
  static constexpr int kLastHours = -24;
  // 336 down to -24 in 12-hour steps.
  static constexpr int kTries = (kFirstHours - kLastHours) / kHoursStep + 1;

  // The bank must outlive the index and stay unchanged. The history is read on first need,
  // each question's entry once: later changes to it are not seen by this index.
  explicit CandidateIndex(std::span<const QuestionItem> bank);

  // Positions in bank order.
  std::vector<std::size_t> Candidates(int difficulty, std::span<const std::string> exclusions);

 private:
  // Index of the first try whose age limit `position` passes; kTries when it passes none.
  std::uint8_t FirstTry(std::size_t position);

  static constexpr std::uint8_t kUnknown = 0xFF;
  static_assert(kTries < kUnknown);

  std::span<const QuestionItem> bank_;
  // Per try: now minus that try's hours, in ticks.
  std::array<std::int64_t, kTries> limits_{};
  // The questions of one difficulty in bank order, with hashes of their QIDs, so that a rung
  // tests its exclusions without reaching into the bank's records.
  struct Group {
    std::vector<std::size_t> positions;
    std::vector<std::size_t> qidHashes;
  };
  std::unordered_map<std::int32_t, Group> byDifficulty_;
  // FirstTry per bank position, filled as candidates are met.
  std::vector<std::uint8_t> firstTry_;
  const QuestionTimeController::Map* history_ = nullptr;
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
