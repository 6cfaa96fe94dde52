/*
 * Drives the facade through which the game asks for ads, together with the controller that
 * requests an interstitial when the app resumes. The fixture loads both beside the manager,
 * optionally with remote configuration, and records message boxes instead of showing them. Tests
 * then call the facade or send pause events, move time or frames on, and compare callbacks,
 * recorded alerts, unit status and traced requests. Those that need a second configuration or
 * language restart the world first.
 */
#include <gtest/gtest.h>

#include "AdsWorld.h"
#include "game/ads/AdNetworksManagerConts.h"
#include "game/ads/AdsOnResumeController.h"
#include "game/links/GameplayLinks.h"
#include "game/links/ScreenLinks.h"
#include "game/localization/LanguageController.h"
#include "platform/nativepopups/NativePopups.h"
#include "support/RecordingPopups.h"

namespace ads_test {
namespace {

using AdNetworks::AdNetworksManagerConts;
using AdNetworks::AdUnit;
namespace np = platform::nativepopups;

// Builds a scene object with a single component and uses the component's type as the object's name
// as well.
nlohmann::json object(const std::string& type, const nlohmann::json& fields = nlohmann::json::object()) {
  return {{"name", type}, {"components", {{{"type", type}, {"fields", fields}}}}};
}

// The manager with the game-facing facade and the resume controller beside it.
class Facade : public AdsWorld {
 protected:
  // Installs the popup recorder and binds to its list; the destructor resets the popups so that
  // the recorder does not carry over into other tests.
  Facade() : alerts(testing_support::RecordingPopups::install().shown) {}
  ~Facade() override { np::NativePopups::reset(); }

  // A null remote leaves remote configuration out of the world altogether, which is different from
  // passing values. With values, the call returns only after they have arrived, so settings read
  // from them are already in force.
  AdNetworks::AdNetworksManager& ready(const nlohmann::json& remote = nullptr,
                                       nlohmann::json settings = unitSettings()) {
    nlohmann::json extra = nlohmann::json::array({object("AdNetworksManagerConts"), object("AdsOnResumeController")});
    if (!remote.is_null()) {
      useRemote(remote);
      for (const auto& o : remoteObjects()) extra.push_back(o);
    }
    installSdk();
    auto& m = initializedManager({}, std::move(settings), extra);
    if (!remote.is_null()) waitRemoteUpdated();
    advance(3.0);
    return m;
  }
  AdNetworksManagerConts& facade() { return *AdNetworksManagerConts::instance(); }
  std::size_t interstitialShows() {
    std::size_t n = 0;
    // Counts requests alone, whether or not an ad came of them, so the resume tests can tell a
    // request that was never made from one that was refused.
    for (const auto& line : traced("show", "interstitial"))
      if (line.value("type", "") == "request") ++n;
    return n;
  }

  // Refers to the list of the recorder installed by the constructor. A test that restarts the
  // world has to install again and use the list it gets back.
  std::vector<np::AlertRequest>& alerts;
};

TEST_F(Facade, ThePlacementCarriesTheRemoteContinueCountOnceItIsIn) {
  ready();
  // Without a remote value the suffix is "invalid"; with continue_per_round set to 2 it becomes
  // "2".
  EXPECT_EQ(facade().placement(), "continue_per_round_invalid");
  // The first world was built without remote configuration, so the second case needs a new one.
  restartWorld();
  ready({{"continue_per_round", 2}});
  EXPECT_EQ(facade().placement(), "continue_per_round_2");
}

TEST_F(Facade, TheGameReachesTheFacadeThroughItsLinks) {
  auto& m = ready();
  // The links hold interface pointers, so the facade is converted to the same interface before the
  // addresses are compared.
  EXPECT_EQ(Velquiz::GameplayLinks::interstitials.get(), static_cast<Velquiz::IInterstitialRequester*>(&facade()));
  EXPECT_EQ(AdNetworks::RewardedVideoFacade::slot.get(), static_cast<AdNetworks::IRewardedVideoFacade*>(&facade()));
  Velquiz::ScreenLinks::banner.get()->ShowBanner();
  EXPECT_TRUE(sdk().bannerShown(kBannerId));
  Velquiz::GameplayLinks::interstitials.get()->ShowInterstitial();
  EXPECT_EQ(m.interstitial()->loadStatus(), AdUnit::LoadStatus::showing);
  // The link's call takes no arguments; the facade fills in its own placement, here the one
  // without a remote count.
  EXPECT_EQ(log.countContaining("### [ADS]: Show Banner (s)  continue_per_round_invalid "), 1u);
}

TEST_F(Facade, ARewardedVideoCallsBackWithTheReward) {
  ready();
  EXPECT_TRUE(facade().IsRewardedVideoLoaded());
  std::vector<bool> answers;
  facade().ShowRewardedVideo([&](bool r) { answers.push_back(r); });
  advance(5.0);
  EXPECT_EQ(answers, std::vector<bool>({true}));
  EXPECT_TRUE(alerts.empty());
}

TEST_F(Facade, WithoutAReadyVideoOnlyTheMessageShowsAndNothingIsCalledBack) {
  ready();
  // Occupies the only video, so that the request half a second later finds none ready. Its
  // callback ignores the answer, which keeps this video's reward out of the list checked below.
  facade().ShowRewardedVideo([](bool) {});
  advance(0.5);  // the video is on screen; the unit reloads after it
  std::vector<bool> answers;
  ASSERT_FALSE(facade().IsRewardedVideoLoaded());
  facade().ShowRewardedVideo([&](bool r) { answers.push_back(r); });
  // Long enough for the first video to finish, so a late callback to the refused request would
  // show up in the list.
  advance(10.0);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(log.contains("### Ads Not ready"));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, AdNetworksManagerConts::TITLE_NOT_READY);
  EXPECT_EQ(alerts[0].message, AdNetworksManagerConts::MESSAGE_NOT_READY);
}

// The message box draws its title as a band of its own: an empty title left an empty band.
TEST_F(Facade, TheNoVideoMessageHasATitleInThePlayersLanguage) {
  struct Case {
    engine::SystemLanguage language;
    const char* title;
    const char* message;
    const char* button;
  };
  for (const Case& c : {
           Case{engine::SystemLanguage::English, "Video unavailable", "Please check your internet connection and retry",
                "Ok"},
           Case{engine::SystemLanguage::Russian, "Видео недоступно",
                "Проверьте подключение к интернету и повторите попытку", "ОК"},
           Case{engine::SystemLanguage::German, "Video nicht verfügbar",
                "Bitte überprüfe deine Internetverbindung und versuche es erneut", "OK"},
           Case{engine::SystemLanguage::Ukrainian, "Відео недоступне",
                "Перевірте підключення до інтернету та повторіть спробу", "Гаразд"},
       }) {
    SCOPED_TRACE(engine::ToString(c.language));
    // Each language gets a world of its own, with the language chosen before the manager loads,
    // and so exactly one alert is expected per case.
    restartWorld();
    // A new world drops the popups of the old one.
    auto& shown = testing_support::RecordingPopups::install().shown;
    NimbLocalization::LanguageController::setLanguageSelected(c.language);
    auto& m = ready();
    // Forces the not-ready answer directly, so no video has to be played first to use up the
    // loaded one.
    m.rewardedVideo()->isNotReadyDebug = true;
    facade().ShowRewardedVideo([](bool) {});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, c.title);
    EXPECT_EQ(shown[0].message, c.message);
    ASSERT_EQ(shown[0].buttons.size(), 1u);
    EXPECT_EQ(shown[0].buttons[0].text, c.button);
  }
}

TEST_F(Facade, AResumeAsksForOneInterstitialTwoFramesLaterAndASecondResumeMeanwhileIsIgnored) {
  auto& m = ready();
  const std::size_t before = interstitialShows();
  world().sendApplicationPause(true);
  frames(3);
  EXPECT_EQ(interstitialShows(), before) << "pausing does nothing";
  world().sendApplicationPause(false);
  frames(1);
  // This second resume arrives while the first is still waiting. It must neither start another
  // wait nor postpone the first: the request is there two frames later.
  world().sendApplicationPause(false);
  EXPECT_TRUE(AdNetworks::AdsOnResumeController::instance()->isWaiting());
  frames(2);
  EXPECT_EQ(interstitialShows(), before + 1);
  EXPECT_EQ(m.interstitial()->loadStatus(), AdUnit::LoadStatus::showing);
  // Extra frames in which a request from the ignored resume would appear; the count must stay one
  // above the start.
  frames(5);
  EXPECT_EQ(interstitialShows(), before + 1);
}

TEST_F(Facade, RemoteConfigurationCanTurnTheResumeInterstitialOff) {
  ready({{"app_resume_interstitial", false}});
  const std::size_t before = interstitialShows();
  world().sendApplicationPause(false);
  frames(4);
  EXPECT_EQ(interstitialShows(), before);
  // The switch is tested at the resume itself, so no wait is begun, rather than a wait that ends
  // without a request.
  EXPECT_FALSE(AdNetworks::AdsOnResumeController::instance()->isWaiting());
}

}  // namespace
}  // namespace ads_test
