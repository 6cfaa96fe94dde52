#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "game/core/Level.h"
#include "game/core/LevelParameter.h"
#include "game/core/PlayerStats.h"
#include "game/core/State.h"
#include "game/foundation/SingletonMono.h"

namespace Velquiz {

// The game's state machine and rule keeper: the money ladder, the current level, the money of
// the game in progress, the music of each state and rung.
class GameplayController final : public SingletonMono<GameplayController> {
 public:
  static constexpr float DELAY_ANSWERED = 1.75f;
  static constexpr float DELAY_ANSWERED_CORRECT = 3.0f;
  static constexpr std::string_view CURRENCY_SYMBOL_STRING = "currency_symbol";

  engine::Event<State> onStateChanged;
  engine::Event<> onGameReset;

  void ChangeState(State newState);
  void StartNewGame();
  void TakeMoney();
  void Revive();
  void PlayMusicCurrent();

  State state() const { return state_; }
  PlayerStats& playerStats() { return playerStats_; }
  std::int32_t earnedMoneyOnLevel() const { return earnedMoneyOnLevel_; }
  std::int32_t safeMoneyReward() const { return safeMoneyReward_; }
  bool isWaitNextLevel() const { return isWaitNextLevel_; }
  // The current game; the first read after a reset creates it and counts a game.
  Level& level();
  // The currency character to display, from the remote code (the scene's by default).
  std::string currencySymbol() const;
  const Velquiz::LevelParameter& LevelParameter() const { return _levelParameter; }

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Answer(bool isCorrect);
  void ChargeMoney();
  void OnLevelCompleted();
  void OnLevelFail();
  void OnQuestionChanged(const QuestionItem& question);
  void ResetLevel();
  void LetsPlay();
  void NextFrameMusic();
  void setState(State value);
  int questionsInGame() const { return static_cast<int>(_levelParameter.levelsCosts.size()); }

  Velquiz::LevelParameter _levelParameter;
  State state_ = State::MENU;
  PlayerStats playerStats_;
  std::int32_t earnedMoneyOnLevel_ = 0;
  std::int32_t safeMoneyReward_ = 0;
  bool isWaitNextLevel_ = false;
  std::int32_t _resetCounter = 0;
  std::unique_ptr<Level> level_;
  engine::ConnectionBag subscriptions_;
};

}  // namespace Velquiz
