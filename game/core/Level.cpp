#include "game/core/Level.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/QuestionsController.h"
#include "game/foundation/Extensions.h"

namespace Velquiz {
namespace {

constexpr std::array<std::int32_t, 15> kDifficultyByQuestion = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10};

// The age limit starts at 14 days and is relaxed in 12-hour steps down to -24 hours
// before the whole bank is used.
constexpr int kFirstHours = 336;
constexpr int kHoursStep = 12;
constexpr int kLastHours = -24;

// Empty only in the frame in which the bank object is destroyed.
std::span<const QuestionItem> Bank() {
  const QuestionsController* bank = QuestionsController::instance();
  return bank ? std::span<const QuestionItem>(bank->questions()) : std::span<const QuestionItem>();
}

}  // namespace

Level::Level(int questionsCount) { GenerateNewLevel_(questionsCount); }

const QuestionItem* Level::questionCurrent() const {
  if (currentQuestionId_ < 0 || currentQuestionId_ >= QuestionsCount()) return nullptr;
  return &questions_[static_cast<std::size_t>(currentQuestionId_)];
}

void Level::NextQuestion() {
  if (questions_.empty()) {
    // Completing a level that never had a question would count a won game.
    engine::Log::error("### Level: no question to move to, the level is empty");
    return;
  }
  if (currentQuestionId_ + 1 < QuestionsCount()) {
    ++currentQuestionId_;
    Extensions::SafeInvoke<const QuestionItem&>(onQuestionChanged, *questionCurrent());
  } else {
    Extensions::SafeInvoke(onLevelCompleted);
  }
  questionCurrent()->SetTimeShowedNow();
}

std::optional<QuestionItem> Level::PickOneQuestion(int /*difficulty*/) {
  const QuestionItem* current = questionCurrent();
  if (!current) {
    engine::Log::error("### Level: no current question to swap, the level is empty");
    return std::nullopt;
  }
  const auto bank = Bank();
  const std::size_t currentIndex = bankIndices_[static_cast<std::size_t>(currentQuestionId_)];
  std::vector<std::size_t> same;
  for (std::size_t i = 0; i < bank.size(); ++i)
    if (i != currentIndex && bank[i].Difficulty == current->Difficulty) same.push_back(i);
  if (same.empty()) {
    engine::Log::error("### Level: no other question of difficulty \"" + current->Difficulty + "\" to swap in");
    return std::nullopt;
  }
  const int drawn = engine::Random::range(0, static_cast<int>(same.size()));
  const std::size_t pick = same[static_cast<std::size_t>(drawn)];
  QuestionItem substitute = bank[pick];
  Extensions::SafeInvoke<const QuestionItem&>(onQuestionChanged, substitute);
  return substitute;
}

std::int32_t Level::QuestionToDifficulty(int questionNumber) {
  if (questionNumber < 1 || questionNumber > static_cast<int>(kDifficultyByQuestion.size())) return 1;
  return kDifficultyByQuestion[static_cast<std::size_t>(questionNumber - 1)];
}

void Level::LogLevel() const {
  engine::Log::log("====LEVEL====");
  for (std::size_t i = 0; i < questions_.size(); ++i)
    engine::Log::log("Q" + std::to_string(i) + " : [" + questions_[i].Difficulty + "] " + questions_[i].Question);
  engine::Log::log("====END====");
}

void Level::GenerateNewLevel_(int questionsCount) {
  questions_.clear();
  bankIndices_.clear();
  std::vector<std::string> exclusions;
  const auto bank = Bank();
  for (int questionNumber = 1; questionNumber <= questionsCount; ++questionNumber) {
    const int d = QuestionToDifficulty(questionNumber);
    int hours = kFirstHours;
    auto candidates = GetQuestionsForDifficulty_(bank, d, exclusions, hours);
    while (candidates.empty()) {
      if (hours <= kLastHours) {
        candidates.resize(bank.size());
        std::iota(candidates.begin(), candidates.end(), std::size_t{0});
        break;
      }
      hours -= kHoursStep;
      candidates = GetQuestionsForDifficulty_(bank, d, exclusions, hours);
    }
    if (candidates.empty()) {
      engine::Log::error("### Level: the question bank is empty, no questions for the level");
      break;
    }
    const int drawn = engine::Random::range(0, static_cast<int>(candidates.size()));
    const std::size_t pick = candidates[static_cast<std::size_t>(drawn)];
    questions_.push_back(bank[pick]);
    bankIndices_.push_back(pick);
    exclusions.push_back(bank[pick].QID);
  }
  if (const QuestionItem* first = questionCurrent()) first->SetTimeShowedNow();
}

std::vector<std::size_t> Level::GetQuestionsForDifficulty_(std::span<const QuestionItem> bank, int currentDifficulty,
                                                           std::span<const std::string> exclusions,
                                                           int hoursOlderThan) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < bank.size(); ++i) {
    const QuestionItem& item = bank[i];
    if (item.RankId() != currentDifficulty) continue;
    if (std::find(exclusions.begin(), exclusions.end(), item.QID) != exclusions.end()) continue;
    if (item.IsAllowedByTime(hoursOlderThan)) found.push_back(i);
  }
  return found;
}

}  // namespace Velquiz
