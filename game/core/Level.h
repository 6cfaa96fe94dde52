#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/core/QuestionItem.h"

namespace Velquiz {

// One game: a question per rung of the money ladder, drawn from the bank with a difficulty
// that rises along the ladder, and the rung being played.
//
// An empty bank gives a level without questions: `questionCurrent()` is then null, and
// `NextQuestion()` and `PickOneQuestion()` log an error and announce nothing.
class Level {
 public:
  // Class-wide: raised by every level. The argument is the question now to be shown.
  static inline engine::Event<const QuestionItem&> onQuestionChanged;
  static inline engine::Event<> onLevelCompleted;

  // Generates `questionsCount` rungs and records the first rung's question as shown.
  explicit Level(int questionsCount);

  // Rung questions in rung order; fixed once generated.
  const std::vector<QuestionItem>& questions() const { return questions_; }
  // 0-based index of the current rung.
  std::int32_t currentQuestionId() const { return currentQuestionId_; }
  int QuestionsCount() const { return static_cast<int>(questions_.size()); }
  // The current rung's generated question; null when the level has no questions.
  const QuestionItem* questionCurrent() const;

  // Moves to the next rung and announces its question, or announces the level completed on
  // the last rung. Either way the current question is recorded as shown.
  void NextQuestion();
  // Draws a substitute for the current rung among the other questions with the same
  // `Difficulty` text, announces and returns it. The rung keeps its own question and the
  // substitute is not recorded as shown. Nothing (and an error line) when there is none.
  // `difficulty` is the caller's RankId of the current question; the match uses the text.
  std::optional<QuestionItem> PickOneQuestion(int difficulty);

  // Difficulty of a 1-based question number: 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10;
  // 1 outside 1 to 15.
  static std::int32_t QuestionToDifficulty(int questionNumber);

  // Diagnostic dump of the rungs to the engine log.
  void LogLevel() const;

 private:
  void GenerateNewLevel_(int questionsCount);

  std::vector<QuestionItem> questions_;
  // Bank position of each rung's question: the substitute must be another record, and two
  // records may share a QID.
  std::vector<std::size_t> bankIndices_;
  std::int32_t currentQuestionId_ = 0;
};

}  // namespace Velquiz
