#pragma once

#include <string_view>

#include "engine/core/Event.h"

namespace Velquiz {

// The player's lifetime counters. Each lives in the data store's integer values (0 when
// absent) and is read from and written to the store on every access; a write announces
// its change afterwards. Increments are read, add, write by the caller.
class PlayerStats {
 public:
  engine::Event<> onAnswersCountChanged;
  engine::Event<> onGamesCountChanged;
  engine::Event<> onEarnedCreditsChanged;

  static constexpr std::string_view KEY_GAMES_TOTAL = "gamesTotal";
  static constexpr std::string_view KEY_GAMES_WIN = "gamesWin";
  static constexpr std::string_view KEY_ANSWERS_TOTAL = "answersTotal";
  static constexpr std::string_view KEY_ANSWERS_CORRECT = "answersCorrect";
  static constexpr std::string_view KEY_EARNED_CREDITS = "earnedCredits";

  int gamesTotal() const;
  void setGamesTotal(int value);
  int gamesWin() const;
  void setGamesWin(int value);
  int answersTotal() const;
  void setAnswersTotal(int value);
  int answersCorrect() const;
  void setAnswersCorrect(int value);
  int earnedCredits() const;
  void setEarnedCredits(int value);

  // Counters that change together are written together, in one write of the store, so that
  // no crash can keep one change without the other. Each raises the events of the
  // properties it changed, as their setters would.
  // answersTotal + 1, and answersCorrect + 1 when the answer was correct.
  void AddAnswer(bool isCorrect);
  // earnedCredits + prize and gamesWin + 1: a won game and its prize.
  void AddWin(int prize);

  // answersTotal - answersCorrect.
  int answersIncorrect() const;
  // answersCorrect / answersTotal as a fraction from 0 to 1; 0 when nothing was answered.
  float answersCorrectPercentage() const;

 private:
  static int Read(std::string_view key);
  static void Write(std::string_view key, int value, const engine::Event<>& changed);
};

}  // namespace Velquiz
