/*
 * Runs a quiz game through MENU, GAME, GAME_OVER and GAME_WIN, with the money and music of each
 * move. Answers arrive by event: a right one sets the rung's prize and, after a delay, brings the
 * next question or, on the last rung, ends the game as won; a wrong one leads to the second-chance
 * offer or to GAME_OVER. Earned and safe money stay in this object until a payout adds them to the
 * player's credits, so each payout has to come before ResetLevel, which zeroes them and drops the
 * level.
 */
#include "game/core/GameplayController.h"

#include <cctype>
#include <cstdlib>
#include <functional>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/text/Utf8.h"
#include "game/audio/AudioController.h"
#include "game/foundation/Coroutines.h"
#include "game/foundation/Extensions.h"
#include "game/links/GameplayLinks.h"
#include "game/services/FirebaseRemoteConfigController.h"

ENGINE_REGISTER_COMPONENT(Velquiz::GameplayController, "GameplayController")

namespace Velquiz {
namespace {

void playMusic(std::string_view name, bool isLoop) {
  if (auto* audio = AudioController::instance()) audio->PlayMusic(name, isLoop);
}

float clipLength(std::string_view name) {
  auto* audio = AudioController::instance();
  return audio ? audio->GetClipLengt(name) : 0.0f;
}

// "\u20BD" -> the character U+20BD; empty when the code is not hexadecimal.
std::string decodeCurrency(std::string_view code) {
  std::size_t pos = 0;
  for (int dropped = 0; dropped < 2 && pos < code.size(); ++dropped) engine::DecodeUtf8(code, pos);
  std::string rest(code.substr(pos));
  const auto first = rest.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = rest.find_last_not_of(" \t\r\n");
  rest = rest.substr(first, last - first + 1);
  for (char c : rest)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
  // The number counts, not how it is written: "020AC" is 0x20AC. Beyond four digits after
  // the leading zeros it is no UTF-16 unit.
  rest.erase(0, std::min(rest.find_first_not_of('0'), rest.size() - 1));
  if (rest.size() > 4) return {};
  const auto unit = static_cast<char32_t>(std::strtoul(rest.c_str(), nullptr, 16));
  // One UTF-16 unit: a lone surrogate is not a character.
  if (!engine::IsScalarValue(unit)) return {};
  std::string out;
  engine::AppendUtf8(out, unit);
  return out;
}

}  // namespace

void GameplayController::Reflect(engine::FieldVisitor& fields) { fields("_levelParameter", _levelParameter); }

void GameplayController::Start() {
  subscriptions_.add(GameplayLinks::answerItemClicked(), weakly(&GameplayController::Answer));
  subscriptions_.add(Level::onLevelCompleted, weakly(&GameplayController::OnLevelCompleted));
  subscriptions_.add(Level::onQuestionChanged, weakly(&GameplayController::OnQuestionChanged));
  PlayMusicCurrent();
  setState(State::MENU);
  if (auto* chance = GameplayLinks::oneMoreChance.get()) chance->setCallbacks(weakly(&GameplayController::Revive), {});
  if (auto* remote = FirebaseRemoteConfigController::instance())
    remote->AddDefault(std::string(CURRENCY_SYMBOL_STRING), _levelParameter.currencySymbol);
}

void GameplayController::OnDestroy() {
  // The Level events belong to the class, not to one level, so they can outlive this controller.
  subscriptions_.clear();
  SingletonMono<GameplayController>::OnDestroy();
}

void GameplayController::setState(State value) {
  state_ = value;
  Extensions::SafeInvoke(onStateChanged, value);
}

Level& GameplayController::level() {
  if (!level_) {
    // The level gets one question per entry of levelsCosts, which keeps the ladder as long as its
    // prize table.
    playerStats_.setGamesTotal(playerStats_.gamesTotal() + 1);
    level_ = std::make_unique<Level>(questionsInGame());
  }
  return *level_;
}

std::string GameplayController::currencySymbol() const {
  std::string code = _levelParameter.currencySymbol;
  if (auto* remote = FirebaseRemoteConfigController::instance())
    code = remote->GetValue<std::string>(CURRENCY_SYMBOL_STRING, _levelParameter.currencySymbol);
  std::string symbol = decodeCurrency(code);
  // A remote code that is not a character code falls back to the scene's.
  if (symbol.empty() && code != _levelParameter.currencySymbol) symbol = decodeCurrency(_levelParameter.currencySymbol);
  return symbol;
}

// ---------------------------------------------------------------- transitions

void GameplayController::LetsPlay() {
  playMusic("letsplay", true);
  // The jingle is started as a loop, so the state's own music takes over a quarter second before
  // it would begin again: after 2.75 s for a 3 s clip. The piece is chosen when the delay ends, by
  // the state and rung of that moment.
  Coroutines::ActionDelayed(weakly(&GameplayController::PlayMusicCurrent), clipLength("letsplay") - 0.25f);
}

// Deferred because ChangeState calls this before state_ takes its new value, and PlayMusicCurrent
// picks the piece by state_.
void GameplayController::NextFrameMusic() { Coroutines::ActionDelayed(weakly(&GameplayController::PlayMusicCurrent)); }

void GameplayController::ChangeState(State newState) {
  // Asking for the current state does nothing: no music change and no onStateChanged.
  if (newState == state_) return;
  switch (state_) {
    case State::MENU:
      // The menu leads only to GAME; other requests are dropped before setState.
      if (newState != State::GAME) return;
      LetsPlay();
      break;
    case State::GAME:
      if (newState == State::GAME_OVER) playMusic("break", false);
      NextFrameMusic();
      break;
    case State::GAME_OVER:
      if (newState == State::MENU) {
        // Leaving a lost game for the menu pays out the safe sum, and must do so before ResetLevel
        // clears it.
        playerStats_.setEarnedCredits(playerStats_.earnedCredits() + safeMoneyReward_);
        ResetLevel();
        NextFrameMusic();
      } else if (newState == State::GAME) {
        // Both Revive and StartNewGame can come this way. There is no reset here, so a revived
        // game keeps its level and money; StartNewGame has reset already.
        LetsPlay();
      } else {
        NextFrameMusic();
      }
      break;
    case State::GAME_WIN:
      if (newState == State::MENU) {
        ResetLevel();
        NextFrameMusic();
      } else if (newState == State::GAME) {
        ResetLevel();
        LetsPlay();
      } else {
        NextFrameMusic();
      }
      break;
  }
  setState(newState);
}

void GameplayController::StartNewGame() {
  // A won game has banked its prize already; its safe sum is part of that prize.
  if (state_ != State::GAME_WIN) playerStats_.setEarnedCredits(playerStats_.earnedCredits() + safeMoneyReward_);
  // Has to follow the payout above, which reads the safe sum this clears.
  ResetLevel();
  ChangeState(State::GAME);
}

void GameplayController::TakeMoney() {
  // Pays the whole sum earned, not just the safe part. Ending in GAME_WIN keeps StartNewGame from
  // adding the safe sum on top.
  playerStats_.setEarnedCredits(playerStats_.earnedCredits() + earnedMoneyOnLevel_);
  ChangeState(State::GAME_WIN);
}

void GameplayController::Revive() {
  // While the second-chance offer is up the state is still GAME, so this changes nothing then;
  // after GAME_OVER it brings the game back.
  ChangeState(State::GAME);
  const QuestionItem* current = level().questionCurrent();
  if (!current) {
    engine::Log::error("### Revive: the level has no current question");
    return;
  }
  level().PickOneQuestion(current->RankId());
}

void GameplayController::PlayMusicCurrent() {
  if (state_ != State::GAME) {
    playMusic("music menu", true);
    return;
  }
  // Ids count from 0: 0 to 4 play "music 01", 5 to 9 "music 02", and 10 onward "music 03".
  const int i = level().currentQuestionId();
  playMusic(i <= 4 ? "music 01" : i <= 9 ? "music 02" : "music 03", true);
}

// ---------------------------------------------------------------- answers and money

void GameplayController::Answer(bool isCorrect) {
  playerStats_.AddAnswer(isCorrect);
  if (!isCorrect) {
    playMusic("answer_wrong", false);
    // OnLevelFail starts another piece on the same music channel, so it waits until 0.1 s after
    // this jingle: 2.1 s for a 2 s clip.
    Coroutines::ActionDelayed(weakly(&GameplayController::OnLevelFail), clipLength("answer_wrong") + 0.1f);
    return;
  }
  isWaitNextLevel_ = true;
  playMusic("answer_correct", false);
  if (auto* popup = GameplayLinks::progressPopup.get()) popup->ToggleProgress(true, true);
  // Must run before OnLevelCompleted, which records earnedMoneyOnLevel_ as the win, and before
  // NextQuestion moves the level to another rung.
  ChargeMoney();
  const int rung = level().currentQuestionId() + 1;
  if (auto* scores = GameplayLinks::scoreSubmitter.get()) scores->SubmitScore(rung, true);
  // With 15 prizes, a right answer at id 14 gives rung 15 and completes the game at once, without
  // the delay.
  if (rung == questionsInGame()) {
    OnLevelCompleted();
    return;
  }
  // The controller may be destroyed during the delay; the reference lets the callback notice and
  // do nothing.
  auto self = selfRef<GameplayController>();
  Coroutines::ActionDelayed(
      [self] {
        if (!self) return;
        self->isWaitNextLevel_ = false;
        self->level().NextQuestion();
        if (auto* popup = GameplayLinks::progressPopup.get()) popup->ToggleProgress(false, false);
      },
      DELAY_ANSWERED_CORRECT);
}

void GameplayController::ChargeMoney() {
  const int index = level().currentQuestionId();
  if (index < 0 || index >= questionsInGame()) {
    engine::Log::error("### ChargeMoney: rung " + std::to_string(index + 1) + " has no prize");
    return;
  }
  earnedMoneyOnLevel_ = _levelParameter.levelsCosts[static_cast<std::size_t>(index)];
  // Every fifth rung makes its prize the safe sum, at indexes 4, 9, 14 and so on. After a right
  // answer at index 6, the earned sum is levelsCosts[6] and the safe sum still levelsCosts[4].
  if ((index + 1) % 5 == 0) safeMoneyReward_ = earnedMoneyOnLevel_;
}

void GameplayController::OnLevelCompleted() {
  engine::Log::log("Level completed!");
  playerStats_.AddWin(earnedMoneyOnLevel_);
  ChangeState(State::GAME_WIN);
}

void GameplayController::OnLevelFail() {
  playMusic("break", false);
  engine::Log::log("Level failed!");
  auto onChance = weakly(&GameplayController::Revive);
  auto onFail = std::bind_front(weakly(&GameplayController::ChangeState), State::GAME_OVER);
  if (auto* chance = GameplayLinks::oneMoreChance.get()) {
    chance->Activate(onChance, onFail);
  } else {
    onFail();  // no continue offer in this build: the game is over
  }
}

void GameplayController::OnQuestionChanged(const QuestionItem&) { PlayMusicCurrent(); }

void GameplayController::ResetLevel() {
  engine::Log::log("### RESET LEVEL");
  // Dropped before onGameReset is raised, so a handler that reads level() gets a new level and
  // counts a new game.
  level_.reset();
  earnedMoneyOnLevel_ = 0;
  safeMoneyReward_ = 0;
  // A finished ladder leaves the wait flag set; the next game must not start "waiting".
  isWaitNextLevel_ = false;
  Extensions::SafeInvoke(onGameReset);
  // The counter starts at 0 and rises after this test, so the controller's first reset shows no
  // interstitial and later ones ask for one.
  if (_resetCounter > 0) {
    engine::Log::log("### INTERSTITITAL");
    if (auto* ads = GameplayLinks::interstitials.get()) ads->ShowInterstitial();
  }
  ++_resetCounter;
}

}  // namespace Velquiz
