/*
 * Draws one random bank record per rung when a level is built, then steps through the rungs and
 * announces each change through class-wide events. Each rung keeps a copy of its question and, at
 * the same index in a second list, the record's bank position. A swap uses that position to leave
 * out the record in play. Only NextQuestion moves the current rung.
 */
#include "game/core/Level.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/CandidateIndex.h"
#include "game/core/QuestionsController.h"
#include "game/foundation/Extensions.h"

namespace Velquiz {
namespace {

// Indexed by question number minus one: questions 2 and 3 both get 2, question 15 gets 10.
constexpr std::array<std::int32_t, 15> kDifficultyByQuestion = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10};

// Empty only in the frame in which the bank object is destroyed.
std::span<const QuestionItem> Bank() {
  const QuestionsController* bank = QuestionsController::instance();
  return bank ? std::span<const QuestionItem>(bank->questions()) : std::span<const QuestionItem>();
}

// With no bank object the list is empty, so the caller handles a missing bank and an empty one
// alike.
std::vector<std::size_t> CandidatesFor(int difficulty, std::span<const std::string> exclusions) {
  if (QuestionsController* bank = QuestionsController::instance())
    return bank->candidateIndex().Candidates(difficulty, exclusions);
  return {};
}

}  // namespace

Level::Level(int questionsCount) { GenerateNewLevel_(questionsCount); }

const QuestionItem* Level::questionCurrent() const {
  // The index starts at 0 even in an empty level, where 0 >= 0 gives null.
  if (currentQuestionId_ < 0 || currentQuestionId_ >= QuestionsCount()) return nullptr;
  return &questions_[static_cast<std::size_t>(currentQuestionId_)];
}

void Level::NextQuestion() {
  if (questions_.empty()) {
    // Completing a level that never had a question would count a won game.
    engine::Log::error("### Level: no question to move to, the level is empty");
    return;
  }
  // With 15 rungs, index 14 fails this test (15 < 15), so the level completes and the index stays
  // on the last rung.
  if (currentQuestionId_ + 1 < QuestionsCount()) {
    // The index moves before the event, so handlers that read questionCurrent() already get the
    // new question.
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
  // The draw indexes the list unchecked, so it relies on the upper bound being left out: three
  // candidates need 0, 1 or 2.
  const int drawn = engine::Random::range(0, static_cast<int>(same.size()));
  const std::size_t pick = same[static_cast<std::size_t>(drawn)];
  // Handlers receive a reference to this local copy, so one that keeps the question must copy it.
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
  for (std::size_t i = 0; i < questions_.size(); ++i) {
    std::string line = "Q";
    line += std::to_string(i);
    line += " : [";
    line += questions_[i].Difficulty;
    line += "] ";
    line += questions_[i].Question;
    engine::Log::log(line);
  }
  engine::Log::log("====END====");
}

void Level::GenerateNewLevel_(int questionsCount) {
  questions_.clear();
  bankIndices_.clear();
  std::vector<std::string> exclusions;
  const auto bank = Bank();
  // Per rung: the first of the age limits 336, 324, ..., -24 hours that keeps a question of
  // the difficulty, else the whole bank (the bank's own index).
  for (int questionNumber = 1; questionNumber <= questionsCount; ++questionNumber) {
    const int d = QuestionToDifficulty(questionNumber);
    auto candidates = CandidatesFor(d, exclusions);
    if (candidates.empty()) {
      engine::Log::error("### Level: the question bank is empty, no questions for the level");
      // Rungs already drawn stay, so QuestionsCount() can be lower than the count asked for.
      break;
    }
    const int drawn = engine::Random::range(0, static_cast<int>(candidates.size()));
    const std::size_t pick = candidates[static_cast<std::size_t>(drawn)];
    questions_.push_back(bank[pick]);
    // Pushed together with the question: PickOneQuestion reads both lists by the same rung index.
    bankIndices_.push_back(pick);
    // Later rungs pass this QID to their candidate lookup as an exclusion.
    exclusions.push_back(bank[pick].QID);
  }
  // No event is raised for the first rung; its question has to be read from questionCurrent().
  if (const QuestionItem* first = questionCurrent()) first->SetTimeShowedNow();
}

}  // namespace Velquiz
