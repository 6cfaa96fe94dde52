/*
 * Passes every counter access on to the shared DataManager and keeps no number in the object, so
 * two instances see the same counters but raise separate events. The setters use Write for a
 * single key; AddAnswer and AddWin go to the store themselves to change two keys in one call.
 * Either way the store is updated before an event is raised, so a handler that reads a counter
 * gets the new value.
 */
#include "game/core/PlayerStats.h"

#include "game/foundation/DataManager.h"
#include "game/foundation/Extensions.h"

namespace Velquiz {

int PlayerStats::gamesTotal() const { return Read(KEY_GAMES_TOTAL); }
void PlayerStats::setGamesTotal(int value) { Write(KEY_GAMES_TOTAL, value, onGamesCountChanged); }
int PlayerStats::gamesWin() const { return Read(KEY_GAMES_WIN); }
void PlayerStats::setGamesWin(int value) { Write(KEY_GAMES_WIN, value, onGamesCountChanged); }
int PlayerStats::answersTotal() const { return Read(KEY_ANSWERS_TOTAL); }
void PlayerStats::setAnswersTotal(int value) { Write(KEY_ANSWERS_TOTAL, value, onAnswersCountChanged); }
int PlayerStats::answersCorrect() const { return Read(KEY_ANSWERS_CORRECT); }
void PlayerStats::setAnswersCorrect(int value) { Write(KEY_ANSWERS_CORRECT, value, onAnswersCountChanged); }
int PlayerStats::earnedCredits() const { return Read(KEY_EARNED_CREDITS); }
void PlayerStats::setEarnedCredits(int value) { Write(KEY_EARNED_CREDITS, value, onEarnedCreditsChanged); }

void PlayerStats::AddAnswer(bool isCorrect) {
  auto& store = DataManager::instance();
  if (isCorrect) {
    // Both sums are worked out before SetInts runs: from 10 answered and 7 correct, it is given 11
    // and 8.
    store.SetInts({{KEY_ANSWERS_TOTAL, answersTotal() + 1}, {KEY_ANSWERS_CORRECT, answersCorrect() + 1}});
    // A correct answer changes two counters that share this event, so it is raised here and again
    // below.
    Extensions::SafeInvoke(onAnswersCountChanged);
  } else {
    store.SetInt(KEY_ANSWERS_TOTAL, answersTotal() + 1);
  }
  Extensions::SafeInvoke(onAnswersCountChanged);
}

void PlayerStats::AddWin(int prize) {
  DataManager::instance().SetInts({{KEY_EARNED_CREDITS, earnedCredits() + prize}, {KEY_GAMES_WIN, gamesWin() + 1}});
  Extensions::SafeInvoke(onEarnedCreditsChanged);
  Extensions::SafeInvoke(onGamesCountChanged);
}

int PlayerStats::answersIncorrect() const { return answersTotal() - answersCorrect(); }

float PlayerStats::answersCorrectPercentage() const {
  const int total = answersTotal();
  if (total <= 0) return 0.0f;
  // Without the casts this would divide int by int, and 7 of 10 would give 0 instead of 0.7.
  return static_cast<float>(answersCorrect()) / static_cast<float>(total);
}

int PlayerStats::Read(std::string_view key) { return DataManager::instance().GetInt(key, 0); }

void PlayerStats::Write(std::string_view key, int value, const engine::Event<>& changed) {
  DataManager::instance().SetInt(key, value);
  Extensions::SafeInvoke(changed);
}

}  // namespace Velquiz
