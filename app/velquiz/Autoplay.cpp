#include "app/velquiz/Autoplay.h"

#include <algorithm>
#include <random>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UiRuntime.h"
#include "game/core/GameplayController.h"
#include "game/core/Hint.h"
#include "game/core/State.h"
#include "game/screens/AnswerItem.h"
#include "game/screens/OneMoreChancePanel.h"
#include "game/screens/PanelStatistic.h"
#include "game/screens/PopupEndGame.h"
#include "game/screens/PopupLeaveGame.h"
#include "game/screens/PopupProgress.h"
#include "platform/ads/AdMediationSdk.h"
#include "platform/nativepopups/NativeDialog.h"

namespace velquiz_app {
namespace {

using Velquiz::State;

// ---- what the scene says about its objects, read the way cloning reads it

// Object references as instance ids.
class InstanceIds final : public engine::ReferenceResolver {
 public:
  engine::GameObject* resolve(const nlohmann::json&) override { return nullptr; }
  nlohmann::json encode(const engine::GameObject* target) override {
    return target ? nlohmann::json(target->GetInstanceID()) : nlohmann::json();
  }
};

// The values set on a component, by field name.
nlohmann::json valuesOf(engine::Component& component) {
  nlohmann::json values = nlohmann::json::object();
  InstanceIds ids;
  engine::FieldVisitor visitor(engine::FieldVisitor::Mode::Write, values, ids, "autoplay");
  component.Reflect(visitor);
  return values;
}

engine::GameObject* objectOf(engine::World& world, const nlohmann::json& reference) {
  return reference.is_number_integer() ? world.findByInstanceId(reference.get<int>()) : nullptr;
}

// The object a component's field refers to.
engine::GameObject* fieldObject(engine::Component& component, std::string_view field) {
  const auto values = valuesOf(component);
  const auto it = values.find(std::string(field));
  return it == values.end() ? nullptr : objectOf(component.gameObject().world(), *it);
}

// A call bound to a button in the scene.
struct BoundCall {
  engine::GameObject* target = nullptr;
  std::string method;
  std::string argument;
};

std::vector<BoundCall> boundCalls(engine::Button& button) {
  const auto& bound = button.onClickCalls();
  std::vector<BoundCall> calls;
  calls.reserve(bound.size());
  for (std::size_t i = 0; i < bound.size(); ++i) {
    BoundCall call;
    call.target = bound.target(i);
    if (!call.target) call.target = &button.gameObject();  // an unset target is the button's own object
    call.method = bound.method(i);
    call.argument = std::string(bound.argument(i));
    calls.push_back(std::move(call));
  }
  return calls;
}

bool calls(engine::Button& button, std::string_view method) {
  for (const auto& call : boundCalls(button))
    if (call.method == method) return true;
  return false;
}

// A call that shows an object holding a T: "SetActive True" on it.
template <typename T>
bool shows(engine::Button& button) {
  for (const auto& call : boundCalls(button))
    if (call.method == "SetActive" && (call.argument == "True" || call.argument == "true" || call.argument == "1") &&
        call.target->GetComponent<T>())
      return true;
  return false;
}

bool isInside(const engine::GameObject& object, const engine::GameObject& ancestor) {
  for (const engine::GameObject* o = &object; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

template <typename T>
T* shown(engine::World& world) {
  auto found = world.FindObjectOfType<T>();
  return found.get();
}

const char* endingOf(State state, bool tookMoney) {
  if (state == State::GAME_OVER) return "lost";
  if (state == State::GAME_WIN) return tookMoney ? "took the money" : "won";
  return "left";
}

}  // namespace

struct Autoplay::Bot {
  Bot(engine::UiRuntime& runtime, AutoplayOptions opts, std::FILE* output)
      : ui(runtime), world(runtime.world()), options(opts), out(output) {
    if (options.seed) {
      random.seed(*options.seed);
    } else {
      random.seed(std::random_device{}());
    }
  }

  engine::UiRuntime& ui;
  engine::World& world;
  AutoplayOptions options;
  std::FILE* out;
  std::mt19937_64 random;

  Velquiz::GameplayController* game = nullptr;
  engine::ScopedConnection stateChanged;
  engine::ScopedConnection hintUsed;
  engine::ScopedConnection interstitialDisplayed;
  engine::ScopedConnection rewardedDisplayed;

  // Full-screen ads the SDK displayed during the game being played.
  int interstitialsShown = 0;
  int rewardedShown = 0;
  // The ads of the game and its continues (the wrong answers that did not end it).
  std::string adsShownText() {
    const int continues = wrongAnswers - (ending == Velquiz::State::GAME_OVER ? 1 : 0);
    std::string text = ", ads " + std::to_string(interstitialsShown) + " interstitial + " +
                       std::to_string(rewardedShown) + " rewarded, continues " + std::to_string(continues);
    interstitialsShown = 0;
    rewardedShown = 0;
    return text;
  }

  // The game being played (numbered from 1; 0 before the first).
  int gameNumber = 0;
  bool inGame = false;
  bool ended = false;
  Velquiz::State ending = Velquiz::State::MENU;
  bool tookMoney = false;
  bool playAgain = false;  // leave the end popup by its new-game button
  // The plan for the question shown (its first answer button's id).
  int plannedFor = 0;
  bool planTakeMoney = false;
  bool planRight = false;
  int planPick = 0;
  // Hints to touch before answering the question shown.
  std::vector<Velquiz::HintType> planHints;
  // Hints touched in the game being played (each once: its video may still be running), and
  // those the game applied, in order.
  std::vector<Velquiz::HintType> hintsTouched;
  std::vector<Velquiz::HintType> hintsUsed;
  int correct = 0;
  int wrongAnswers = 0;
  int rungAtEnd = 0;
  int creditsAtStart = 0;
  int winsAtStart = 0;
  int finishedGames = 0;

  static constexpr int LOOK_EVERY_FRAMES = 6;

  int taps = 0;
  int stalledFrames = 0;
  std::string failure;

  bool chance(double p) { return std::bernoulli_distribution(std::clamp(p, 0.0, 1.0))(random); }
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

  // ---- progress of the game, followed through its state changes

  // A state change may be raised from inside the handling of another (losing on the first
  // rung goes from GAME_OVER to MENU before every subscriber has heard of GAME_OVER), so the
  // menu is noticed by looking, after the frame, and ends are kept in whatever order they come.
  void onStateChanged(Velquiz::State state) {
    stalledFrames = 0;
    switch (state) {
      case Velquiz::State::GAME:
        // A new game, from the menu or from an end popup's new-game button; a continue
        // keeps the state and raises nothing new.
        if (inGame && !ended) return;
        if (inGame) finishGame();
        inGame = true;
        ended = false;
        tookMoney = false;
        correct = 0;
        hintsTouched.clear();
        hintsUsed.clear();
        wrongAnswers = 0;
        ++gameNumber;
        creditsAtStart = game->playerStats().earnedCredits();
        winsAtStart = game->playerStats().gamesWin();
        break;
      case Velquiz::State::GAME_OVER:
      case Velquiz::State::GAME_WIN:
        if (!inGame || ended) return;
        ended = true;
        ending = state;
        // Only a climbed ladder counts as a won game; any other win took the money, whichever
        // button did it (and leaving with nothing goes on to the menu within the same tap).
        tookMoney = state == Velquiz::State::GAME_WIN && game->playerStats().gamesWin() == winsAtStart;
        rungAtEnd = correct;
        playAgain = finishedGames + 1 < options.games && chance(PLAY_AGAIN_CHANCE);
        break;
      case Velquiz::State::MENU: break;
    }
  }

  // Back in the menu: the game in progress is over.
  void noticeMenu() {
    if (!inGame || game->state() != Velquiz::State::MENU) return;
    if (!ended) {
      ending = Velquiz::State::MENU;
      rungAtEnd = correct;
    }
    finishGame();
    inGame = false;
  }

  // Whatever the game banked since it started (a lost game's safe sum is banked when its end
  // popup is left).
  void finishGame() {
    const int banked = game->playerStats().earnedCredits() - creditsAtStart;
    std::string hints = std::to_string(hintsUsed.size());
    for (std::size_t i = 0; i < hintsUsed.size(); ++i)
      hints += (i == 0 ? " (" : ", ") + std::string(Velquiz::ToString(hintsUsed[i])) +
               (i + 1 == hintsUsed.size() ? ")" : "");
    std::fprintf(out, "game %d: %s, rung %d, banked %d, hints %s%s\n", gameNumber, endingOf(ending, tookMoney),
                 rungAtEnd, banked, hints.c_str(), adsShownText().c_str());
    std::fflush(out);
    ++finishedGames;
  }

  // ---- taps

  // Whether a tap at the middle of the object would reach it.
  bool tappable(engine::GameObject& object) {
    const auto point = ui.screenPointOf(object);
    return point && ui.tapTargetAt(*point) == &object;
  }

  // Taps the button if it takes taps now; false when it does not.
  bool tap(engine::Button& button) {
    if (!button.IsInteractable()) return false;
    engine::GameObject& object = button.gameObject();
    const auto point = ui.screenPointOf(object);
    if (!point || ui.tapTargetAt(*point) != &object) return false;
    ui.input().tap(*point);
    ++taps;
    stalledFrames = 0;
    frame();
    return true;
  }

  void frame() {
    world.advanceFrames(1);
    ++stalledFrames;
    noticeMenu();
  }

  // An active button calling `method` (through a bound call), among those inside `within`
  // when given: one that takes a tap now if there is one, else the first found (covered for
  // the moment, or locked), which the caller taps once it can.
  engine::Button* buttonCalling(std::string_view method, const engine::GameObject* within = nullptr) {
    engine::Button* first = nullptr;
    for (auto& button : world.FindObjectsOfType<engine::Button>()) {
      if (!button || !calls(*button, method)) continue;
      if (within && !isInside(button->gameObject(), *within)) continue;
      if (button->IsInteractable() && tappable(button->gameObject())) return button.get();
      if (!first) first = button.get();
    }
    return first;
  }

  // The first button of an open native popup, if one is up.
  engine::Button* openMessageBox() {
    for (auto& dialog : world.FindObjectsOfType<platform::nativepopups::NativeDialog>()) {
      if (!dialog || dialog->closed() || !dialog->gameObject().activeInHierarchy()) continue;
      for (auto& button : world.FindObjectsOfType<engine::Button>())
        if (button && isInside(button->gameObject(), dialog->gameObject())) return button.get();
    }
    return nullptr;
  }

  // ---- one step of play: looks at the screen and does what a player would

  // True when it tapped something.
  bool act() {
    // A message box (no video to pay for a hint, ...) is answered with its first button, as a
    // player would; nothing under it takes a tap meanwhile.
    if (auto* box = openMessageBox()) return tap(*box);

    // The continue offer is taken: it costs a rewarded video, which the simulated viewer watches.
    if (auto* panel = shown<Velquiz::OneMoreChancePanel>(world); panel && panel->isInteractable()) {
      if (auto* accept = buttonCalling("OnOneMoreChanceButtonClick", &panel->gameObject())) return tap(*accept);
      if (auto* giveUp = buttonCalling("OnGameOverButtonClick", &panel->gameObject())) return tap(*giveUp);
    }

    const Velquiz::State state = game->state();
    if (state == Velquiz::State::MENU) {
      if (finishedGames >= options.games) return false;
      if (auto* newGame = buttonCalling("OnClickNewGame")) return tap(*newGame);
      return false;
    }
    if (state == Velquiz::State::GAME_OVER || state == Velquiz::State::GAME_WIN) {
      auto* popup = shown<Velquiz::PopupEndGame>(world);
      if (!popup) return false;
      // After the last rung the ladder stays open over the end popup until it is closed.
      if (auto* ladder = shown<Velquiz::PopupProgress>(world))
        if (auto* close = buttonCalling("OnClickClose", &ladder->gameObject())) return tap(*close);
      if (playAgain)
        if (auto* button = buttonCalling("OnClickNewGame", &popup->gameObject())) return tap(*button);
      if (auto* button = buttonCalling("OnClickMainMenu", &popup->gameObject())) return tap(*button);
      if (auto* button = buttonCalling("OnClickMainMenu")) return tap(*button);
      return false;
    }
    if (auto* popup = shown<Velquiz::PopupLeaveGame>(world)) return confirmLeave(*popup);
    return answer();
  }

  bool confirmLeave(Velquiz::PopupLeaveGame& popup) {
    // The leave button is the one that shows the popup's leave text.
    engine::Button* leave = nullptr;
    if (auto* label = fieldObject(popup, "_textButtonLeave"))
      leave = label->GetComponentInParent<engine::Button>().get();
    if (!leave) leave = buttonCalling("OnClickLeave", &popup.gameObject());
    return leave && tap(*leave);
  }

  // The answer buttons alone tell when a question is open: the game's wait-for-next-rung flag
  // stays set after a won game.
  bool answer() {
    std::vector<Velquiz::AnswerItem*> items;
    for (auto& item : world.FindObjectsOfType<Velquiz::AnswerItem>()) {
      if (!item || item->isDisposed()) continue;
      // A touched button: the verdict and the next question are on their way.
      if (item->isClicked()) return false;
      engine::Button* button = item->button();
      if (!button || !button->IsInteractable()) return false;
      items.push_back(item.get());
    }
    if (items.empty()) return false;

    // One decision per question, however many frames the buttons stay covered.
    if (const int key = items.front()->GetInstanceID(); key != plannedFor) {
      plannedFor = key;
      planTakeMoney = correct > 0 && chance(TAKE_MONEY_CHANCE);
      planRight = chance(options.accuracy);
      planPick = pick(static_cast<int>(items.size()));
      planHints.clear();
      for (auto& hint : world.FindObjectsOfType<Velquiz::Hint>())
        if (hint && hint->isCanUseHint() && !touched(hint->hintType()) && chance(options.hintChance))
          planHints.push_back(hint->hintType());
    }
    if (!planHints.empty()) return useHint();
    if (planTakeMoney) {
      if (auto* take = buttonCalling("OnClickLeaveGame")) {
        if (!tap(*take)) return false;
        // The popup opens, or the game would not let the player leave now.
        planTakeMoney = false;
        return true;
      }
      if (auto* take = buttonCalling("OnClickTakeMoney")) {
        // Bound straight to the game, without the popup.
        return tap(*take);
      }
      planTakeMoney = false;
    }

    // Buttons slid away by a 50:50 are out of reach.
    std::vector<Velquiz::AnswerItem*> right, wrong;
    for (auto* item : items)
      if (tappable(item->button()->gameObject())) (item->answerParameter().isCorrect ? right : wrong).push_back(item);
    if (right.empty() && wrong.empty()) return false;
    auto& pool = (planRight && !right.empty()) || wrong.empty() ? right : wrong;
    Velquiz::AnswerItem* chosen = pool[static_cast<std::size_t>(planPick) % pool.size()];
    const bool isCorrect = chosen->answerParameter().isCorrect;
    auto handle = chosen->selfRef<Velquiz::AnswerItem>();
    if (!tap(*chosen->button())) return false;
    if (handle && handle->isClicked()) ++(isCorrect ? correct : wrongAnswers);
    return true;
  }

  bool touched(Velquiz::HintType type) const {
    return std::find(hintsTouched.begin(), hintsTouched.end(), type) != hintsTouched.end();
  }

  // Touches the next planned hint. Each is touched once: without a video to pay for it the
  // game leaves it as it was, and the bot answers.
  bool useHint() {
    const Velquiz::HintType type = planHints.front();
    for (auto& hint : world.FindObjectsOfType<Velquiz::Hint>()) {
      if (!hint || hint->hintType() != type) continue;
      engine::Button* button = hint->button();
      if (!hint->isCanUseHint() || !button) break;
      if (!tap(*button)) return false;  // covered for the moment
      hintsTouched.push_back(type);
      planHints.erase(planHints.begin());
      return true;
    }
    planHints.erase(planHints.begin());
    return false;
  }

  // What the screen shows, for a message when nothing moves.
  std::string describe() {
    std::string text = "state " + std::string(Velquiz::ToString(game->state()));
    int answers = 0;
    for (auto& item : world.FindObjectsOfType<Velquiz::AnswerItem>())
      if (item && !item->isDisposed()) {
        ++answers;
        if (auto* button = item->button(); button && !tappable(button->gameObject())) {
          const auto point = ui.screenPointOf(button->gameObject());
          const auto* top = point ? ui.tapTargetAt(*point) : nullptr;
          text += ", answer " + item->answerParameter().letter + " covered by " + (top ? top->path() : "nothing");
        }
      }
    text += ", " + std::to_string(answers) + " answer buttons";
    if (shown<Velquiz::PopupLeaveGame>(world)) text += ", leave popup open";
    if (shown<Velquiz::PopupEndGame>(world)) text += ", end popup open";
    if (auto* panel = shown<Velquiz::OneMoreChancePanel>(world); panel && panel->isShown())
      text += ", continue offer open";
    return text;
  }

  bool stalled() const {
    const double seconds = stalledFrames * world.fixedFrameDelta();
    return seconds > STALL_SECONDS || taps > TAPS_PER_GAME;
  }

  bool fail(std::string message) {
    failure = std::move(message);
    return false;
  }

  bool playGames() {
    while (finishedGames < options.games) {
      if (world.quitRequested()) return fail("the game quit during game " + std::to_string(gameNumber + 1));
      const int before = finishedGames;
      // A player's glance every few frames is enough, and looking costs more than a frame.
      if (!act())
        for (int i = 0; i < LOOK_EVERY_FRAMES; ++i) frame();
      if (finishedGames != before) taps = 0;
      if (stalled()) {
        const int number = inGame ? gameNumber : gameNumber + 1;
        return fail("game " + std::to_string(number) + " made no progress (" + describe() + ")");
      }
    }
    return true;
  }

  // ---- the statistics panel

  bool printStatistics() {
    // Back in the menu, the statistics button shows the panel, which fills itself.
    for (stalledFrames = 0; !world.quitRequested(); frame()) {
      if (stalled()) return fail("the statistics panel could not be opened (" + describe() + ")");
      if (game->state() != Velquiz::State::MENU) continue;
      if (auto* panel = shown<Velquiz::PanelStatistic>(world)) return readStatistics(*panel);
      for (auto& button : world.FindObjectsOfType<engine::Button>())
        if (button && shows<Velquiz::PanelStatistic>(*button) && tap(*button)) break;
    }
    return fail("the game quit before the statistics were shown");
  }

  bool readStatistics(Velquiz::PanelStatistic& panel) {
    const auto text = [&](std::string_view field) -> std::string {
      engine::GameObject* object = fieldObject(panel, field);
      const engine::TextGraphic* widget = object ? engine::FindText(*object) : nullptr;
      return widget ? widget->text() : "?";
    };
    std::fprintf(out, "statistics: answers %s, correct %s, wrong %s, accuracy %s, games %s, won %s, earned %s\n",
                 text("_totalAnswers").c_str(), text("_correctAnswers").c_str(), text("_wrongAnswer").c_str(),
                 text("_percentAnswers").c_str(), text("_games").c_str(), text("_gamesWon").c_str(),
                 text("_earnedMoney").c_str());
    std::fflush(out);
    return true;
  }

  std::optional<std::string> run() {
    if (!(options.accuracy >= 0.0 && options.accuracy <= 1.0)) return "the accuracy must be a number from 0 to 1";
    if (options.games < 1) return "the number of games must be at least 1";
    // Lets the scene start before looking for its controller.
    frame();
    game = world.FindObjectOfType<Velquiz::GameplayController>().get();
    if (!game) return "the scene has no gameplay controller";
    auto self = this;
    stateChanged = engine::connect(game->onStateChanged, [self](Velquiz::State s) { self->onStateChanged(s); });
    hintUsed = engine::connect(Velquiz::Hint::OnUseHint, [self](Velquiz::HintType type) {
      if (self->inGame && !self->ended) self->hintsUsed.push_back(type);
    });
    auto& sdk = platform::ads::AdMediationSdk::current();
    interstitialDisplayed =
        engine::connect(sdk.OnInterstitialDisplayedEvent, [self](const std::string&) { ++self->interstitialsShown; });
    rewardedDisplayed =
        engine::connect(sdk.OnRewardedAdDisplayedEvent, [self](const std::string&) { ++self->rewardedShown; });
    const bool done = playGames() && printStatistics();
    stateChanged.reset();
    hintUsed.reset();
    interstitialDisplayed.reset();
    rewardedDisplayed.reset();
    if (!done) return failure;
    return std::nullopt;
  }
};

Autoplay::Autoplay(engine::UiRuntime& ui, AutoplayOptions options, std::FILE* out)
    : bot_(std::make_unique<Bot>(ui, options, out)) {}

Autoplay::~Autoplay() = default;

std::optional<std::string> Autoplay::run() { return bot_->run(); }

}  // namespace velquiz_app
