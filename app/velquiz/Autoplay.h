#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class UiRuntime;
}

namespace velquiz_app {

struct AutoplayOptions {
  int games = 0;
  // Chance of choosing the correct answer.
  double accuracy = 0.8;
  // Chance, per question and per hint still available, of using that hint before answering.
  double hintChance = 0.3;
  // Seeds the bot's own choices; without it they differ from run to run.
  std::optional<std::uint64_t> seed;
};

// A bot that plays whole games the way a player does: it taps the menu's new-game button, the
// answer buttons, now and then the take-the-money button and the leave popup's confirm, and
// the end popup's buttons, each through the UI's input queue at the button's screen point.
// Before answering it may touch the hint buttons (each paid for by a rewarded video, so a hint
// counts only once the game applies it). Buttons are found by the calls bound to them in the
// scene and by the screens' components, so the bot plays in every language. It takes every
// continue offer, and the simulated viewer of the ads deals with the ads it meets. It prints one
// line per game, with the hints applied and the full-screen ads shown during it, and, at the end,
// the values of the statistics panel:
//   game 3: lost, rung 6, banked 1000, hints 0, ads 1 interstitial + 0 rewarded, continues 0
//   game 4: took the money, rung 4, banked 500, hints 2 (Half, Savante), ads 0 interstitial + 3 rewarded, continues 1
//   game 5: won, rung 15, banked 1000000, hints 1 (Another), ads 1 interstitial + 1 rewarded, continues 0
//   statistics: answers 40, correct 31, wrong 9, accuracy 77.50%, games 5, won 1, earned $1001500
class Autoplay {
 public:
  // Seconds of game time a game may go without progress (a tap taken, a state changed).
  static constexpr double STALL_SECONDS = 60.0;
  // Taps one game may take.
  static constexpr int TAPS_PER_GAME = 400;
  // Chance, per question once a rung is won, of taking the money instead of answering.
  static constexpr double TAKE_MONEY_CHANCE = 0.08;
  // Chance of leaving an end popup by its new-game button rather than by the main menu.
  static constexpr double PLAY_AGAIN_CHANCE = 0.3;

  // The bot steps fixed frames of the world's simulated clock, as UI scripts do.
  Autoplay(engine::UiRuntime& ui, AutoplayOptions options, std::FILE* out);
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // Plays the games and prints the statistics; the reason when the game stopped making
  // progress (the run then ends with an error).
  std::optional<std::string> run();

 private:
  struct Bot;
  std::unique_ptr<Bot> bot_;
};

}  // namespace velquiz_app
