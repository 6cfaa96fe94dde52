/*
 * Runs the continue offer made after a wrong answer against a fake panel, fake rewarded videos and
 * a fake ads manager, and checks the callbacks, the panel, the remaining chances and the log.
 * Activate takes the two callbacks and either shows the panel or fails at once; ChanceUse accepts
 * the offer and starts a video, and finish ends that video with or without a reward. The same
 * fakes serve a bare scene and scenes fed by remote config, while the shipped game scene keeps its
 * own panel. They have to be installed after the scene is loaded, because installing replaces an
 * object of that scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/settings/Settings.h"
#include "game/ads/AdNetworksManager.h"
#include "game/ads/AdNetworksManagerCap.h"
#include "game/audio/AudioController.h"
#include "game/core/GameplayController.h"
#include "game/core/OneMoreChanceController.h"
#include "game/links/GameplayLinks.h"
#include "game/links/IRewardedVideoFacade.h"
#include "game/services/FirebaseRemoteConfigController.h"
#include "platform/firebase/DesktopRemoteConfig.h"
#include "services/RemoteConfigTestFixture.h"
#include "support/HeadlessWorld.h"

namespace {

using Velquiz::OneMoreChanceController;

const std::string kPrefix = "### [1MoreChance]: ";

// Shows and hides itself the way the continue panel does; hidden when created.
class FakePanel final : public engine::Component, public Velquiz::IOneMoreChancePanel {
 public:
  // Counting the calls lets a test tell a second offer from a panel that simply stayed open.
  void Show() override {
    ++shows;
    gameObject().SetActive(true);
  }
  void Hide() override { gameObject().SetActive(false); }
  bool isShown() const override { return gameObject().activeSelf(); }
  int shows = 0;

 protected:
  // The panel starts inactive, so the controller has to find it among inactive objects.
  void Awake() override { gameObject().SetActive(false); }
};
// The registered name is what the scene JSON gives as "type" to create this component.
ENGINE_REGISTER_COMPONENT(FakePanel, "FakeOneMoreChancePanel")

// The ads facade: a video is loaded or not; shown videos wait for the test to end them.
struct FakeVideos final : AdNetworks::IRewardedVideoFacade {
  // Read by both the facade and the fake manager, so clearing it during an offer makes the video
  // disappear for both.
  bool loaded = true;
  // Callbacks are stored instead of called, which leaves time to check the state while a video is
  // "playing".
  std::vector<std::function<void(bool)>> shown;
  engine::Slot<AdNetworks::IRewardedVideoFacade>::Installation link;
  bool IsRewardedVideoLoaded() override { return loaded; }
  void ShowRewardedVideo(std::function<void(bool)> onRew) override { shown.push_back(std::move(onRew)); }
  // Ends the most recent video. The entry stays in the list, so shown.size() remains the total
  // number of videos shown.
  void finish(bool rewarded) {
    ASSERT_FALSE(shown.empty());
    // Copied before the call: if the callback led to another video, the list could grow and move
    // the function that is still running.
    auto onRew = shown.back();
    onRew(rewarded);
  }
};

// The current ads manager, whose rewarded-video answer the controller asks before an offer.
class FakeAdsManager final : public engine::Component, public AdNetworks::IAdnetworksManager {
 public:
  // Static because the component is created by the engine and has no other way to reach the test's
  // object. Null means that no video is loaded.
  static inline FakeVideos* videos = nullptr;
  engine::GameObject& managerGameObject() override { return gameObject(); }
  void HideBanner() override {}
  void ShowBanner(const std::string&, const std::string&, bool) override {}
  void ShowInterstitial(const std::string&) override {}
  void ShowInterstitial(std::function<void()>, const std::string&) override {}
  void ShowRewardedVideo(std::function<void(bool)>, const std::string&, bool, const std::string&,
                         std::function<void()>) override {}
  bool IsInterstitialLoaded(const std::string&) override { return false; }
  // Both readiness questions share one answer, so it makes no difference which of them the
  // controller asks.
  bool IsRewardedVideoReady(const std::string& name) override { return RewardedVideoLoaded(name); }
  bool RewardedVideoLoaded(const std::string&) override { return videos && videos->loaded; }
  std::shared_ptr<AdNetworks::BannerAdUnit> GetBanner(const std::string&) override { return nullptr; }
  std::shared_ptr<AdNetworks::InterstitialAdUnit> GetInterstitial(const std::string&) override { return nullptr; }
  std::shared_ptr<AdNetworks::RewardedAdUnit> GetRewardedVideo(const std::string&) override { return nullptr; }
};
ENGINE_REGISTER_COMPONENT(FakeAdsManager, "FakeAdsManager")

// The fake facade and the fake current manager, both answering from `videos`.
void installVideos(engine::World& world, FakeVideos& videos) {
  videos.link = AdNetworks::RewardedVideoFacade::slot.install(videos);
  FakeAdsManager::videos = &videos;
  // The scene's cap layer stands in front of the real manager; the fake takes its place.
  if (auto cap = world.FindObjectOfType<AdNetworks::AdNetworksManagerCap>()) {
    // The frame lets the removal take effect before the fake is made current below.
    world.Destroy(*cap);
    world.advanceFrames(1);
  }
  auto object = world.CreateGameObject("FakeAdsManager");
  AdNetworks::AdNetworksManager::setCurrent(*object->AddComponent<FakeAdsManager>());
}

// Builds one scene object holding the controller. The optional panel becomes its child, which
// gives the path "OneMoreChanceController/Panel" that the fixtures look up.
nlohmann::json controllerObject(const nlohmann::json& fields, bool withPanel = true) {
  nlohmann::json object{{"name", "OneMoreChanceController"},
                        {"components", {{{"type", "OneMoreChanceController"}, {"fields", fields}}}}};
  if (withPanel) object["children"] = {{{"name", "Panel"}, {"components", {{{"type", "FakeOneMoreChancePanel"}}}}}};
  return object;
}

// Counts what the controller calls back.
struct Outcomes {
  // The callbacks keep a pointer to this object, so it must stay in place for as long as the
  // controller may call them.
  int chances = 0;
  int fails = 0;
  std::function<void()> onChance() {
    return [this] { ++chances; };
  }
  std::function<void()> onFail() {
    return [this] { ++fails; };
  }
};

class OneMoreChanceTest : public testing_support::HeadlessWorldTest {
 protected:
  OneMoreChanceTest() {
    // No remote values in this run: the scene values stay in force.
    engine::Settings::set(platform::firebase::DesktopRemoteConfig::SOURCE_SETTING, "remote_config/none_here.json");
  }
  // The manager's pointer refers to the videos member, which is about to be destroyed, so it is
  // cleared first. Settings are shared between tests and are reset too.
  ~OneMoreChanceTest() override {
    FakeAdsManager::videos = nullptr;
    engine::Settings::reset();
  }

  // Logging is on unless the test sets "isLog" itself, since many checks read the log. Without a
  // panel child, `panel` stays null.
  void load(const nlohmann::json& fields, bool withPanel = true) {
    nlohmann::json fieldsWithLog = fields;
    // An argument of {} arrives as a null json: contains() is false on it, and the assignment
    // turns it into an object.
    if (!fieldsWithLog.contains("isLog")) fieldsWithLog["isLog"] = true;
    ASSERT_TRUE(
        world().LoadSceneFromJson({{"objects", {controllerObject(fieldsWithLog, withPanel)}}}, "OneMoreChance"));
    frames(1);
    controller = OneMoreChanceController::instance();
    if (auto* p = world().findByPath("OneMoreChanceController/Panel")) panel = p->GetComponent<FakePanel>().get();
  }
  void withVideos() { installVideos(world(), videos); }
  void activate() { controller->Activate(outcomes.onChance(), outcomes.onFail()); }

  // The controller's own lines, prefix removed, in the order written.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& message : log.messages())
      if (message.starts_with(kPrefix)) out.push_back(message.substr(kPrefix.size()));
    return out;
  }

  OneMoreChanceController* controller = nullptr;
  FakePanel* panel = nullptr;
  FakeVideos videos;
  Outcomes outcomes;
};

TEST_F(OneMoreChanceTest, WithoutAVideoAWrongAnswerFailsAtOnceAndRefills) {
  // withVideos is not called here, so no video is ready when Activate asks. It then goes straight
  // to the failure and resets the count, although no chance was used.
  load({{"_chancesPerTry", 1}});
  ASSERT_NE(panel, nullptr) << "the hidden panel among the controller's children is taken";
  log.clear();
  activate();
  EXPECT_EQ(outcomes.fails, 1);
  EXPECT_EQ(outcomes.chances, 0);
  EXPECT_EQ(panel->shows, 0);
  EXPECT_EQ(controller->chancesAvailable(), 1);
  EXPECT_EQ(lines(), (std::vector<std::string>{"Activate with callbacks set", "Activate...?", "Chance Fail!",
                                               "Reset state! chancesAvailable: 1"}));
}

TEST_F(OneMoreChanceTest, AnAcceptedOfferShowsTheVideoAndTheRewardContinues) {
  load({{"_chancesPerTry", 1}});
  withVideos();
  log.clear();
  activate();
  ASSERT_TRUE(panel->isShown());
  EXPECT_EQ(outcomes.fails, 0);

  controller->ChanceUse();
  ASSERT_EQ(videos.shown.size(), 1u);
  EXPECT_TRUE(panel->isShown()) << "the offer stays up while the video plays";
  EXPECT_EQ(outcomes.chances, 0);
  videos.finish(true);
  EXPECT_FALSE(panel->isShown());
  EXPECT_EQ(outcomes.chances, 1);
  EXPECT_EQ(outcomes.fails, 0);
  EXPECT_EQ(controller->chancesAvailable(), 0);
  // The chance is taken before the video starts, not when the reward arrives: "Chances: 0" comes
  // before "Show ADS...". No reset line follows, because a rewarded continue does not refill.
  EXPECT_EQ(lines(), (std::vector<std::string>{"Activate with callbacks set", "Activate...?", "Activate!",
                                               "Chance use...", "Chances: 0", "Show ADS..."}));
}

// One way to lose an offer that is already on screen. `act` performs it, and `videosShown` is how
// many videos it should have started.
struct LostOffer {
  const char* name;
  std::function<void(OneMoreChanceController&, FakeVideos&)> act;
  int videosShown;
};

class OneMoreChanceLostOfferTest : public OneMoreChanceTest, public ::testing::WithParamInterface<LostOffer> {};

TEST_P(OneMoreChanceLostOfferTest, EndsTheGameRefillsAndHidesTheOffer) {
  load({{"_chancesPerTry", 1}});
  withVideos();
  activate();
  ASSERT_TRUE(panel->isShown());
  GetParam().act(*controller, videos);
  EXPECT_EQ(outcomes.fails, 1);
  EXPECT_EQ(outcomes.chances, 0);
  EXPECT_FALSE(panel->isShown());
  // For the video closed early, the count goes from 1 to 0 on accepting and back to 1 on the
  // failure.
  EXPECT_EQ(controller->chancesAvailable(), 1);
  EXPECT_EQ(static_cast<int>(videos.shown.size()), GetParam().videosShown);
}

// The name of each case becomes part of the test name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, OneMoreChanceLostOfferTest,
    ::testing::Values(LostOffer{"Declined", [](OneMoreChanceController& c, FakeVideos&) { c.ChanceFail(); }, 0},
                      LostOffer{"VideoClosedEarly",
                                [](OneMoreChanceController& c, FakeVideos& v) {
                                  c.ChanceUse();
                                  // The video did start, but ending it without a reward counts as
                                  // a failure.
                                  v.finish(false);
                                },
                                1},
                      LostOffer{"VideoGoneBeforeAccepting",
                                [](OneMoreChanceController& c, FakeVideos& v) {
                                  // The video was loaded when the offer was made and is gone when
                                  // it is accepted. The controller must ask again at that point,
                                  // which is why no video is expected.
                                  v.loaded = false;
                                  c.ChanceUse();
                                },
                                0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(OneMoreChanceTest, TheDefaultSingleContinueIsNotRefilledByAContinuedGame) {
  load({{"_chancesPerTry", 1}});
  withVideos();
  activate();
  controller->ChanceUse();
  videos.finish(true);
  ASSERT_EQ(outcomes.chances, 1);

  // A later wrong answer (this game or the next) finds no continue left: over at once, refilled.
  activate();
  // The count was 0, so this call fails without a second offer and sets it back to 1. The next
  // Activate can therefore show the panel for the second time.
  EXPECT_EQ(outcomes.fails, 1);
  EXPECT_EQ(panel->shows, 1);
  EXPECT_EQ(controller->chancesAvailable(), 1);

  activate();
  EXPECT_TRUE(panel->isShown()) << "after the refill the offer is made again";
  EXPECT_EQ(panel->shows, 2);
}

TEST_F(OneMoreChanceTest, ASecondActivateWhileTheOfferIsUpIsIgnored) {
  load({});
  withVideos();
  activate();
  Outcomes second;
  // The panel is not shown again, but the new callbacks replace the first pair, so the later
  // failure reaches only `second`.
  controller->Activate(second.onChance(), second.onFail());
  EXPECT_EQ(panel->shows, 1);
  EXPECT_EQ(second.fails, 0);
  controller->ChanceFail();
  EXPECT_EQ(second.fails, 1) << "the callbacks given last are the ones called";
  EXPECT_EQ(outcomes.fails, 0);
}

TEST_F(OneMoreChanceTest, WithoutAPanelActivateNeitherOffersNorFails) {
  // The first Activate runs without a video, which would be a failure if there were a panel, and
  // the second runs with one. Neither may call back.
  load({}, false);
  activate();
  withVideos();
  activate();
  EXPECT_EQ(outcomes.fails, 0);
  EXPECT_EQ(outcomes.chances, 0);
}

TEST_F(OneMoreChanceTest, DebugModeContinuesWithoutAnyVideo) {
  // withVideos is left out on purpose: in debug mode the offer appears without a loaded video.
  load({{"_isDebugMode", true}});
  log.clear();
  activate();
  ASSERT_TRUE(panel->isShown());
  controller->ChanceUse();
  EXPECT_EQ(outcomes.chances, 1);
  EXPECT_FALSE(panel->isShown());
  EXPECT_TRUE(videos.shown.empty());
  const auto written = lines();
  // The fake facade is not installed in this test, so the absent log line is what shows that no
  // video was requested.
  EXPECT_EQ(std::count(written.begin(), written.end(), "Show ADS..."), 0);
}

TEST_F(OneMoreChanceTest, InfiniteChancesShow999AndNeverRunOut) {
  // With one chance per try, three continues in a row can only succeed if the infinite switch
  // overrides that number.
  load({{"_isInfiniteChances", true}, {"_chancesPerTry", 1}});
  withVideos();
  EXPECT_EQ(controller->chancesAvailable(), 999);
  for (int i = 0; i < 3; ++i) {
    activate();
    ASSERT_TRUE(panel->isShown()) << "continue " << i;
    controller->ChanceUse();
    videos.finish(true);
  }
  EXPECT_EQ(outcomes.chances, 3);
  EXPECT_EQ(outcomes.fails, 0);
}

TEST_F(OneMoreChanceTest, SwitchedOffTheOfferFailsEvenWithAVideo) {
  // A video is loaded and would allow an offer, so the failure can only come from the switch.
  load({{"_isUseOneMoreChance", false}});
  withVideos();
  activate();
  EXPECT_EQ(outcomes.fails, 1);
  EXPECT_EQ(panel->shows, 0);
}

TEST_F(OneMoreChanceTest, WritesNothingWithoutItsLogSwitch) {
  // load keeps an explicit value, so logging really is off. The failure callback must still
  // arrive.
  load({{"isLog", false}});
  activate();
  EXPECT_EQ(outcomes.fails, 1);
  EXPECT_TRUE(lines().empty());
}

TEST_F(OneMoreChanceTest, APanelElsewhereInTheSceneIsFound) {
  // The panel sits under a different root object and the controller has no panel child, so the
  // search has to go beyond its own children.
  nlohmann::json screens{
      {"name", "Screens"},
      {"children", {{{"name", "ContinuePanel"}, {"components", {{{"type", "FakeOneMoreChancePanel"}}}}}}}};
  ASSERT_TRUE(world().LoadSceneFromJson({{"objects", {screens, controllerObject({}, false)}}}, "OneMoreChance"));
  frames(1);
  withVideos();
  OneMoreChanceController::instance()->Activate(outcomes.onChance(), outcomes.onFail());
  EXPECT_TRUE(world().findByPath("Screens/ContinuePanel")->activeSelf());
}

// The shipped scene: the gameplay controller, this controller and the screens' continue panel.
class OneMoreChanceGameplayTest : public OneMoreChanceTest {
 protected:
  OneMoreChanceGameplayTest() {
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(world().LoadScene("scenes/Game"));
    frames(1);
    game = Velquiz::GameplayController::instance();
    controller = OneMoreChanceController::instance();
    // Taken from the controller, since this scene has its own panel instead of FakePanel. The
    // tests check it for null before using it.
    offer = controller->panel();
  }

  // A new game past its first rung (a game lost on rung 1 skips the game-over screen).
  void startPastRungOne() {
    // Answers the first question correctly and waits slightly longer than the delay after a
    // correct answer, so that the next rung is current on return.
    game->StartNewGame();
    Velquiz::GameplayLinks::answerItemClicked().invoke(true);
    advance(Velquiz::GameplayController::DELAY_ANSWERED_CORRECT + 0.1);
  }
  void wrongAnswer() {
    // The result of a wrong answer comes after its sound, so the wait covers the length of the
    // clip and a small margin.
    Velquiz::GameplayLinks::answerItemClicked().invoke(false);
    advance(Velquiz::AudioController::instance()->GetClipLengt("answer_wrong") + 0.2);
  }

  Velquiz::GameplayController* game = nullptr;
  Velquiz::IOneMoreChancePanel* offer = nullptr;
};

TEST_F(OneMoreChanceGameplayTest, NoVideoMeansGameOverRightAfterTheWrongAnswer) {
  ASSERT_NE(offer, nullptr) << "the scene's continue panel";
  startPastRungOne();
  wrongAnswer();
  EXPECT_EQ(game->state(), Velquiz::State::GAME_OVER);
  EXPECT_FALSE(offer->isShown());
}

TEST_F(OneMoreChanceGameplayTest, ARewardedContinueRevivesOnTheSameRungAndTheNextWrongAnswerEndsTheGame) {
  ASSERT_NE(offer, nullptr);
  withVideos();
  startPastRungOne();
  // Read after the first correct answer, so the comparison below would notice both a restart and a
  // step forward.
  const int rung = game->level().currentQuestionId();
  wrongAnswer();
  ASSERT_TRUE(offer->isShown());
  // The game is not over while the offer is up; the state changes only once the offer is lost.
  EXPECT_EQ(game->state(), Velquiz::State::GAME);
  controller->ChanceUse();
  videos.finish(true);
  EXPECT_FALSE(offer->isShown());
  EXPECT_EQ(game->state(), Velquiz::State::GAME);
  EXPECT_EQ(game->level().currentQuestionId(), rung);

  wrongAnswer();
  EXPECT_EQ(game->state(), Velquiz::State::GAME_OVER);
  EXPECT_EQ(controller->chancesAvailable(), 1) << "refilled by the game over";
}

TEST_F(OneMoreChanceGameplayTest, AnUntouchedOfferRunsOutAndTheGameIsOver) {
  ASSERT_NE(offer, nullptr);
  withVideos();
  startPastRungOne();
  wrongAnswer();
  ASSERT_TRUE(offer->isShown());
  // The offer must still stand 8.5 seconds after wrongAnswer returns and be gone by 9.0. Part of
  // its time may already have passed in the margin at the end of wrongAnswer.
  advance(8.5);
  EXPECT_EQ(game->state(), Velquiz::State::GAME);
  advance(0.5);
  EXPECT_EQ(game->state(), Velquiz::State::GAME_OVER);
  EXPECT_FALSE(offer->isShown());
  // Running out of time takes the failure path and never starts a video.
  EXPECT_TRUE(videos.shown.empty());
}

// Remote "continue_per_round": the controller registers its scene value as the default and
// takes the value of the first update.
class OneMoreChanceRemoteTest : public remote_config_test::RemoteConfigWorld {
 protected:
  ~OneMoreChanceRemoteTest() override { FakeAdsManager::videos = nullptr; }

  // The order matters: the remote file must exist and be selected before the scene loads, and the
  // update must have arrived before the counts are read. The fakes come last, because they replace
  // an object of the loaded scene.
  void run(const std::string& remoteValues, const nlohmann::json& fields) {
    const auto source = dataFolder.path() / "remote.json";
    {
      // The inner scope closes the stream, so the values are fully written before the file is used
      // as the source.
      std::ofstream out(source);
      out << remoteValues;
    }
    useSource(source.string());
    nlohmann::json withLog = fields;
    withLog["isLog"] = true;
    loadScene({}, nlohmann::json::array({controllerObject(withLog)}));
    settledFrames(10);
    ASSERT_TRUE(Velquiz::FirebaseRemoteConfigController::instance()->isUpdated());
    controller = OneMoreChanceController::instance();
    panel = world().findByPath("OneMoreChanceController/Panel")->GetComponent<FakePanel>().get();
    installVideos(world(), videos);
  }
  // Continues until the first game over; -1 when the count never stops.
  int continuesBeforeGameOver() {
    // With two chances, passes 0 and 1 continue and the Activate of pass 2 fails, so the result is
    // 2. With none, the first Activate fails and the result is 0. The limit of ten passes stops an
    // unlimited count.
    Outcomes outcomes;
    for (int used = 0; used < 10; ++used) {
      controller->Activate(outcomes.onChance(), outcomes.onFail());
      if (outcomes.fails > 0) return used;
      controller->ChanceUse();
      videos.finish(true);
    }
    return -1;
  }

  OneMoreChanceController* controller = nullptr;
  FakePanel* panel = nullptr;
  FakeVideos videos;
};

// `chancesAvailable` is the count expected once the update has arrived, and `continues` the result
// of continuesBeforeGameOver, where -1 stands for no end.
struct RemoteCase {
  const char* name;
  const char* remoteValue;
  int chancesAvailable;
  int continues;
};

class OneMoreChanceRemoteValueTest : public OneMoreChanceRemoteTest,
                                     public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(OneMoreChanceRemoteValueTest, SetsTheContinuesPerRound) {
  const auto& c = GetParam();
  // The value is sent as a JSON string, for example {"continue_per_round": "2"}. The scene's own
  // value is 1, which no case expects, so a remote value that was ignored would be noticed.
  run(std::string(R"({"continue_per_round": ")") + c.remoteValue + "\"}", {{"_chancesPerTry", 1}});
  EXPECT_EQ(controller->chancesAvailable(), c.chancesAvailable);
  EXPECT_EQ(continuesBeforeGameOver(), c.continues);
  // Without a game over there is no refill to check.
  if (c.continues >= 0) {
    EXPECT_EQ(controller->chancesAvailable(), c.chancesAvailable) << "refilled by the game over";
  }
}

// "99" means unlimited and is reported as 999. "2.5" is not an integer and gives 0, not the
// scene's 1.
INSTANTIATE_TEST_SUITE_P(Values, OneMoreChanceRemoteValueTest,
                         ::testing::Values(RemoteCase{"None", "0", 0, 0}, RemoteCase{"Two", "2", 2, 2},
                                           RemoteCase{"Unlimited", "99", 999, -1},
                                           RemoteCase{"NotAnInteger", "2.5", 0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(OneMoreChanceRemoteTest, ItsSceneValueIsTheDefaultWhenTheServerHasNone) {
  // The server knows only an unrelated key, so the 3 can only come from the default that the
  // controller registered from its scene value.
  run(R"({"other_key": "1"})", {{"_chancesPerTry", 3}});
  EXPECT_EQ(controller->chancesAvailable(), 3);
  EXPECT_TRUE(log.contains(kPrefix + "Set chances to 3"));
}

TEST_F(OneMoreChanceRemoteTest, AnInfiniteSceneRegistersNinetyNine) {
  // An infinite scene registers "99" in place of its chances per try. Read back, that value means
  // unlimited again, so the controller stays infinite after the update.
  run(R"({"other_key": "1"})", {{"_isInfiniteChances", true}, {"_chancesPerTry", 1}});
  EXPECT_EQ(Velquiz::FirebaseRemoteConfigController::instance()->GetValue<std::string>("continue_per_round", ""), "99");
  EXPECT_EQ(controller->chancesAvailable(), 999);
  EXPECT_TRUE(controller->isInfiniteChances());
}

}  // namespace
