/*
 * Finds questions of a difficulty that are not excluded and were not shown too recently, easing
 * the age limit step by step until some pass. CandidateIndex answers from maps built once and a
 * table of show times that its history listener keeps current, while ScanCandidates rescans the
 * bank for each limit. ScanLevelPositions draws a level's questions one by one from that scan.
 * Results are positions in the bank, not questions.
 */
#include "game/core/CandidateIndex.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "engine/core/Random.h"
#include "engine/time/DateTime.h"
#include "game/core/Level.h"

namespace Velquiz {
namespace {

bool IsExcluded(const std::string& qid, std::span<const std::string> exclusions) {
  return std::find(exclusions.begin(), exclusions.end(), qid) != exclusions.end();
}

// The last resort: positions 0 to size - 1, whatever their difficulty, exclusion or age.
std::vector<std::size_t> WholeBank(std::size_t size) {
  std::vector<std::size_t> all(size);
  std::iota(all.begin(), all.end(), std::size_t{0});
  return all;
}

// One try of the age filter, in bank order.
std::vector<std::size_t> ScanOnce(std::span<const QuestionItem> bank, int difficulty,
                                  std::span<const std::string> exclusions, int hoursOlderThan) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < bank.size(); ++i) {
    const QuestionItem& item = bank[i];
    if (item.RankId() != difficulty) continue;
    if (IsExcluded(item.QID, exclusions)) continue;
    if (item.IsAllowedByTime(hoursOlderThan)) found.push_back(i);
  }
  return found;
}

}  // namespace

// Stores positions into the bank, so the bank must keep its order and size while the index lives.
CandidateIndex::CandidateIndex(std::span<const QuestionItem> bank)
    : bank_(bank), nextSameQid_(bank.size(), kNoPosition), excluded_(bank.size(), 0) {
  for (std::size_t i = 0; i < bank.size(); ++i) byDifficulty_[bank[i].RankId()].push_back(i);
  // Chains of equal QIDs in bank order, built from the back: each new head links to the
  // head before it.
  firstOfQid_.reserve(bank.size());
  // With QIDs A, B, A, position 2 becomes A's head, then position 0 links to it and takes over as
  // head.
  for (std::size_t i = bank.size(); i-- > 0;) {
    const auto [head, added] = firstOfQid_.try_emplace(bank[i].QID, i);
    if (!added) {
      nextSameQid_[i] = head->second;
      head->second = i;
    }
  }
  listener_ = QuestionTimeController::Listen({[this](std::string_view qid, std::int64_t binary) { Shown(qid, binary); },
                                              [this](const QuestionTimeController::Map* history) {
                                                // A null history only marks the table stale; the
                                                // next Candidates call that finds its difficulty
                                                // reloads it.
                                                if (history)
                                                  LoadShownTimes(*history);
                                                else
                                                  loaded_ = false;
                                              }});
}

// The listener captures this, so it must not outlive the index.
CandidateIndex::~CandidateIndex() { QuestionTimeController::Unlisten(listener_); }

std::vector<std::size_t> CandidateIndex::Candidates(int difficulty, std::span<const std::string> exclusions) {
  std::vector<std::size_t> found;
  const auto group = byDifficulty_.find(difficulty);
  if (group != byDifficulty_.end()) {
    if (!loaded_) LoadShownTimes(QuestionTimeController::data());
    // The same arithmetic as the history's own age test, with the clock read once.
    const std::int64_t now = engine::DateTime::UtcNow().Ticks();
    // excluded_ is all zero between calls; the second Mark undoes just these entries, which spares
    // clearing the whole table.
    Mark(exclusions, true);
    // A limit keeps everything an earlier, stricter one keeps, so the first try that finds
    // anything keeps exactly the questions whose own first try is the lowest.
    int best = kTries;
    for (const std::size_t position : group->second) {
      if (excluded_[position]) continue;
      const int first = FirstTry(now, shownTicks_[position]);
      if (first > best || first == kTries) continue;
      // First tries of 3, 1, 1, 2 keep the second and third positions: the 1 clears the 3, and the
      // 2 is skipped.
      if (first < best) {
        best = first;
        found.clear();
      }
      found.push_back(position);
    }
    Mark(exclusions, false);
  }
  if (found.empty()) return WholeBank(bank_.size());
  return found;
}

int CandidateIndex::FirstTry(std::int64_t nowTicks, std::int64_t shownTicks) {
  if (shownTicks == kNeverShown) return 0;
  // Try k passes when now - (336 - 12k) hours > shown, that is when the age exceeds
  // 336 - 12k hours: the first such k is the least whole number above (336 h - age) / 12 h.
  constexpr std::int64_t step = kHoursStep * engine::DateTime::kTicksPerHour;
  const std::int64_t age = nowTicks - shownTicks;
  const std::int64_t beyond = kFirstHours * engine::DateTime::kTicksPerHour - age;
  // Handled apart, since division rounds toward zero and would give try 1 for an age just over the
  // first limit.
  if (beyond < 0) return 0;
  // At an age of 100 hours, 236 / 12 gives 19, so k is 20: a limit of 96 hours passes where 108
  // does not. At exactly 336 hours k is 1, because the test is strict.
  const std::int64_t k = beyond / step + 1;
  return k >= kTries ? kTries : static_cast<int>(k);
}

void CandidateIndex::LoadShownTimes(const QuestionTimeController::Map& history) {
  // A question the history does not name counts as never shown and passes the first try.
  shownTicks_.assign(bank_.size(), kNeverShown);
  for (const auto& [qid, first] : firstOfQid_) {
    const auto entry = history.find(qid);
    if (entry == history.end()) continue;
    const std::int64_t ticks = engine::DateTime::FromBinary(entry->second).Ticks();
    for (std::size_t p = first; p != kNoPosition; p = nextSameQid_[p]) shownTicks_[p] = ticks;
  }
  loaded_ = true;
}

void CandidateIndex::Shown(std::string_view qid, std::int64_t binary) {
  if (!loaded_) return;  // read whole when first needed
  const auto first = firstOfQid_.find(qid);
  if (first == firstOfQid_.end()) return;
  const std::int64_t ticks = engine::DateTime::FromBinary(binary).Ticks();
  for (std::size_t p = first->second; p != kNoPosition; p = nextSameQid_[p]) shownTicks_[p] = ticks;
}

void CandidateIndex::Mark(std::span<const std::string> qids, bool excluded) {
  for (const auto& qid : qids) {
    const auto first = firstOfQid_.find(qid);
    if (first == firstOfQid_.end()) continue;
    for (std::size_t p = first->second; p != kNoPosition; p = nextSameQid_[p]) excluded_[p] = excluded ? 1 : 0;
  }
}

std::vector<std::size_t> ScanCandidates(std::span<const QuestionItem> bank, int difficulty,
                                        std::span<const std::string> exclusions) {
  int hours = CandidateIndex::kFirstHours;
  auto candidates = ScanOnce(bank, difficulty, exclusions, hours);
  while (candidates.empty()) {
    // Checked after a failed scan, so the last limit is tried before the whole bank is returned.
    if (hours <= CandidateIndex::kLastHours) return WholeBank(bank.size());
    hours -= CandidateIndex::kHoursStep;
    candidates = ScanOnce(bank, difficulty, exclusions, hours);
  }
  return candidates;
}

std::vector<std::size_t> ScanLevelPositions(std::span<const QuestionItem> bank, int questionsCount) {
  std::vector<std::size_t> positions;
  std::vector<std::string> exclusions;
  for (int questionNumber = 1; questionNumber <= questionsCount; ++questionNumber) {
    const auto candidates = ScanCandidates(bank, Level::QuestionToDifficulty(questionNumber), exclusions);
    // Happens only with an empty bank, as the scan otherwise falls back to all of it.
    if (candidates.empty()) break;
    const int drawn = engine::Random::range(0, static_cast<int>(candidates.size()));
    const std::size_t pick = candidates[static_cast<std::size_t>(drawn)];
    positions.push_back(pick);
    // Keeps a drawn QID out of later questions, unless a scan falls back to the whole bank, which
    // ignores exclusions.
    exclusions.push_back(bank[pick].QID);
  }
  return positions;
}

}  // namespace Velquiz
