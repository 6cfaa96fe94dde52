#include "game/core/CandidateIndex.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "engine/core/Random.h"
#include "game/core/Level.h"

namespace Velquiz {
namespace {

bool IsExcluded(const std::string& qid, std::span<const std::string> exclusions) {
  return std::find(exclusions.begin(), exclusions.end(), qid) != exclusions.end();
}

std::size_t HashOf(std::string_view qid) { return std::hash<std::string_view>{}(qid); }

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

CandidateIndex::CandidateIndex(std::span<const QuestionItem> bank) : bank_(bank), firstTry_(bank.size(), kUnknown) {
  // The same arithmetic as the history's own age test, with the clock read once.
  const std::int64_t now = engine::DateTime::UtcNow().Ticks();
  for (int k = 0; k < kTries; ++k)
    limits_[static_cast<std::size_t>(k)] = now - (kFirstHours - k * kHoursStep) * engine::DateTime::kTicksPerHour;
  for (std::size_t i = 0; i < bank.size(); ++i) {
    Group& group = byDifficulty_[bank[i].RankId()];
    group.positions.push_back(i);
    group.qidHashes.push_back(HashOf(bank[i].QID));
  }
}

std::vector<std::size_t> CandidateIndex::Candidates(int difficulty, std::span<const std::string> exclusions) {
  std::vector<std::size_t> found;
  const auto group = byDifficulty_.find(difficulty);
  if (group != byDifficulty_.end()) {
    std::vector<std::size_t> excludedHashes;
    excludedHashes.reserve(exclusions.size());
    for (const auto& qid : exclusions) excludedHashes.push_back(HashOf(qid));
    const Group& questions = group->second;
    // A limit keeps everything an earlier, stricter one keeps, so the first try that finds
    // anything keeps exactly the questions whose own first try is the lowest.
    std::uint8_t best = kTries;
    for (std::size_t i = 0; i < questions.positions.size(); ++i) {
      const std::size_t position = questions.positions[i];
      const bool maybeExcluded =
          std::find(excludedHashes.begin(), excludedHashes.end(), questions.qidHashes[i]) != excludedHashes.end();
      if (maybeExcluded && IsExcluded(bank_[position].QID, exclusions)) continue;
      const std::uint8_t first = FirstTry(position);
      if (first == kTries || first > best) continue;
      if (first < best) {
        best = first;
        found.clear();
      }
      found.push_back(position);
    }
  }
  if (found.empty()) return WholeBank(bank_.size());
  return found;
}

std::uint8_t CandidateIndex::FirstTry(std::size_t position) {
  std::uint8_t& first = firstTry_[position];
  if (first != kUnknown) return first;
  // Loaded here rather than at construction, so that the history is first read at the same
  // point as by the plain scan.
  if (!history_) history_ = &QuestionTimeController::data();
  const auto entry = history_->find(bank_[position].QID);
  if (entry == history_->end()) return first = 0;
  const std::int64_t shown = engine::DateTime::FromBinary(entry->second).Ticks();
  first = kTries;
  for (int k = 0; k < kTries; ++k) {
    if (limits_[static_cast<std::size_t>(k)] > shown) {
      first = static_cast<std::uint8_t>(k);
      break;
    }
  }
  return first;
}

std::vector<std::size_t> ScanCandidates(std::span<const QuestionItem> bank, int difficulty,
                                        std::span<const std::string> exclusions) {
  int hours = CandidateIndex::kFirstHours;
  auto candidates = ScanOnce(bank, difficulty, exclusions, hours);
  while (candidates.empty()) {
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
    if (candidates.empty()) break;
    const int drawn = engine::Random::range(0, static_cast<int>(candidates.size()));
    const std::size_t pick = candidates[static_cast<std::size_t>(drawn)];
    positions.push_back(pick);
    exclusions.push_back(bank[pick].QID);
  }
  return positions;
}

}  // namespace Velquiz
