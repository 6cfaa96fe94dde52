/*
 * Checks how the game asks for consent, retries, stores the answers and passes them on, first with
 * scripted plugin answers and then through the plugin's dialog. The consent object asks at start
 * and again every five seconds until the ads question is answered, while a gate lets one question
 * through to the plugin per focus gain. Answers come back as messages to the consent object by
 * name, which set its flags, notify subscribers and switch usage analytics. Rules and language
 * have to be set before the consent object is loaded, since it asks as soon as it starts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/Bridge.h"
#include "engine/device/DeviceInfo.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiScript.h"
#include "game/localization/LocalizationController.h"
#include "game/services/GDPRConsent.h"
#include "platform/analytics/UsageAnalytics.h"
#include "platform/android/AndroidPlayer.h"
#include "platform/bridge/DesktopBridge.h"
#include "platform/consent/ConsentChoice.h"
#include "platform/consent/ConsentDialog.h"
#include "platform/nativepopups/NativePopups.h"
#include "services/ServicesFixture.h"

namespace {

using Velquiz::GDPRConsent;

class ConsentTest : public services_testing::ServicesWorld {
 protected:
  void loadConsent() { load({object("GDPRConsent", {{"publisherID", "pub-0000000000000001"}})}); }
  GDPRConsent& consent() { return *GDPRConsent::instance(); }
  void send(const std::string& operation, const std::string& value) {
    // The name is looked up each time because the object renames itself when it is loaded.
    world().SendMessage(consent().gameObject().name(), operation, value);
  }
  // Counts attempts to ask, whereas plugin->requestCount() counts the questions that got through.
  // The difference is what the gate or a missing network held back.
  std::size_t asked() const { return log.countContaining("GDPRConsent: Get consent!"); }
};

TEST_F(ConsentTest, OnlyALowerCaseTrueCountsAsYesButEveryAnswerCounts) {
  consentRule("never");
  loadConsent();
  std::vector<bool> heard;
  consent().OnAdsConsent.subscribe([&](bool value) { heard.push_back(value); });
  struct Case {
    const char* text;
    bool value;
  };
  // Letter case does not matter: True, TRUE and true all mean yes. Any other text here, such as 1,
  // yes or an empty string, means no, yet still marks the question as answered.
  for (const Case& c : {Case{"True", true}, Case{"1", false}, Case{"TRUE", true}, Case{"yes", false},
                        Case{"true", true}, Case{"", false}}) {
    send("submitUserConsentAds", c.text);
    send("submitUserConsentAnalytics", c.text);
    EXPECT_TRUE(consent()._isConsentAdsSet()) << c.text;
    EXPECT_EQ(consent()._isConsentAds(), c.value) << c.text;
    EXPECT_TRUE(consent()._isConsentAnalyticsSet()) << c.text;
    EXPECT_EQ(consent()._isConsentAnalytics(), c.value) << c.text;
    EXPECT_EQ(platform::analytics::UsageAnalytics::enabled(), c.value) << c.text;
  }
  // One entry for each of the six ads answers; the analytics answers sent in between do not reach
  // this event.
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false, true, false}));
  EXPECT_TRUE(log.contains("###GDPRConsent: submitUserConsentAds called with value:TRUE"));
}

TEST_F(ConsentTest, TheObjectTakesAUniqueNameAndTheDefaultPublisherWhenNoneIsSet) {
  // A publisher id of blanks counts as not set, so the one from the settings takes its place.
  load({object("GDPRConsent", {{"publisherID", "  "}})});
  const auto& go = consent().gameObject();
  EXPECT_EQ(go.name(), "GDPRConsent_" + std::to_string(go.GetInstanceID()));
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "USE DEFAULT GDPR PULISHER ID"));
  EXPECT_EQ(consent().publisherID, engine::Settings::getString("publisherId"));
  EXPECT_EQ(consent().publisherID.size(), 20u);
}

// Asked at start, then every 5 s while focused, but the plugin hears a question only once
// per focus gain; without focus nothing is asked.
class ConsentRetryTest : public ConsentTest, public testing::WithParamInterface<const char*> {};

// The times add up from the load: the question at 0 s and the retries at 5 and 10 s make three
// attempts by 11.5 s, of which the first alone passes the gate.
TEST_P(ConsentRetryTest, AskedOncePerFocusGainAndRetriedEveryFiveSecondsWhileFocused) {
  consentRule(GetParam());
  loadConsent();
  advance(0.5);
  EXPECT_EQ(plugin->requestCount(), 1);
  EXPECT_EQ(asked(), 1u);
  advance(11.0);  // retries at 5 and 10 s, blocked by the gate
  EXPECT_EQ(asked(), 3u);
  EXPECT_EQ(plugin->requestCount(), 1);

  world().sendApplicationFocus(false);
  advance(10.0);
  EXPECT_EQ(asked(), 3u) << "nothing is asked without focus";
  world().sendApplicationFocus(true);
  // Gaining focus just opens the gate and asks nothing by itself; the question goes out with the
  // next retry, which falls within the five seconds that follow.
  EXPECT_EQ(plugin->requestCount(), 1);
  advance(5.0);
  EXPECT_EQ(plugin->requestCount(), 2) << "the next retry after a focus gain reaches the plugin";
  EXPECT_FALSE(consent()._isConsentAdsSet());
  if (std::string(GetParam()) == "fail") {
    // A failure is logged for each question that reached the plugin, not for the attempts stopped
    // at the gate.
    EXPECT_EQ(log.countContaining("ConsentPlugin: GetUserConsent failed"), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(NoAnswer, ConsentRetryTest, testing::Values("never", "fail"));

// A no is an answer as well: what ends the retries is that the ads flag was set, not its value.
TEST_F(ConsentTest, TheAdsAnswerEndsTheRetriesAndSubscribersReadTheFlagsLater) {
  consentRule("ads=no,analytics=yes");
  loadConsent();
  advance(0.5);
  ASSERT_TRUE(consent()._isConsentAdsSet());
  EXPECT_FALSE(consent()._isConsentAds());
  EXPECT_TRUE(consent()._isConsentAnalytics());
  // Losing and regaining focus would open the gate again, so the count staying at 1 shows that the
  // answer has ended the asking.
  world().sendApplicationFocus(false);
  world().sendApplicationFocus(true);
  advance(20.0);
  EXPECT_EQ(plugin->requestCount(), 1);
  EXPECT_EQ(asked(), 1u);
}

TEST_F(ConsentTest, OfflineItWaitsAndOnlyTheFirstWaiterReachesThePluginWhenTheNetworkReturns) {
  consentRule("never");
  engine::NetworkReachability::setOverride(engine::Reachability::NotReachable);
  loadConsent();
  advance(11.0);
  EXPECT_EQ(plugin->requestCount(), 0);
  // The attempts at 0, 5 and 10 s each start a wait of their own.
  EXPECT_EQ(log.countContaining("GDPRConsent: No internet connection!"), 3u);
  EXPECT_EQ(log.countContaining("###GDPRConsent: Start waiting for internet connection"), 3u);
  engine::NetworkReachability::setOverride(engine::Reachability::ReachableViaLocalAreaNetwork);
  advance(5.5);
  // At least three, because the retry at 15 s falls into this stretch too and may find the network
  // at once. All waits end, but the first to go on closes the gate for the others.
  EXPECT_GE(log.countContaining("###GDPRConsent: Internet connection wait - OK!"), 3u);
  EXPECT_EQ(plugin->requestCount(), 1);
}

TEST_F(ConsentTest, WithoutAnActivityNoQuestionGoesOutUntilTheNextFocusGain) {
  consentRule("ads=yes,analytics=yes");
  // Without this class the bridge has no activity to offer, so the routine that asks ends with an
  // exception before it reaches the plugin.
  engine::Bridge::unregisterClass(platform::android::ANDROID_PLAYER_CLASS);
  loadConsent();
  advance(0.5);
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Exception in routine: No parent activity specified"));
  EXPECT_EQ(plugin->requestCount(), 0);
  EXPECT_EQ(GDPRConsent::DefaultPlugin(), nullptr);

  platform::bridge::RegisterDesktopBridgeClasses();
  installPlugin(false);
  // The activity is back, but the failed attempt has already used up the gate, so the retry in
  // this stretch is blocked.
  advance(6.0);
  EXPECT_EQ(plugin->requestCount(), 0) << "the gate stays closed until focus returns";
  world().sendApplicationFocus(false);
  world().sendApplicationFocus(true);
  advance(5.0);
  EXPECT_EQ(plugin->requestCount(), 1);
  EXPECT_TRUE(consent()._isConsentAds());
}

TEST_F(ConsentTest, ASecondConsentObjectGoesAwayAndTheFirstKeepsItsAnswers) {
  consentRule("ads=yes,analytics=no");
  loadConsent();
  advance(0.5);
  GDPRConsent* first = GDPRConsent::instance();
  int heard = 0;
  first->OnAdsConsent.subscribe([&](bool) { ++heard; });
  loadConsent();  // a later scene with its own consent object
  // The surplus object is gone by the next frame, so the count is taken after it.
  frames(1);
  EXPECT_EQ(GDPRConsent::instance(), first);
  EXPECT_TRUE(first->_isConsentAds());
  EXPECT_EQ(world().FindObjectsOfType<GDPRConsent>().size(), 1u);
  send("submitUserConsentAds", "false");
  // One call means that the answer reached the first object once and that its subscribers outlived
  // the second load.
  EXPECT_EQ(heard, 1);
}

TEST_F(ConsentTest, TheAnswerOfARunIsKeptAndAnsweredAgainAtTheNextLaunch) {
  consentRule("ads=yes,analytics=no");
  loadConsent();
  advance(0.5);
  ASSERT_TRUE(std::filesystem::exists(platform::consent::ConsentChoice::path()));

  // An empty rule scripts no answer, so the flags checked after the restart can come from the
  // stored choice alone.
  consentRule("");
  restartRun();
  loadConsent();
  advance(0.5);
  EXPECT_TRUE(consent()._isConsentAds());
  EXPECT_TRUE(consent()._isConsentAnalyticsSet());
  EXPECT_FALSE(consent()._isConsentAnalytics());
}

TEST_F(ConsentTest, ALateAnswerArrivesWhenThePluginGivesIt) {
  consentRule("ads=yes,analytics=yes,after=30");
  loadConsent();
  advance(20.0);
  EXPECT_FALSE(consent()._isConsentAnalyticsSet());
  // 31 s in all, just past the 30 s of the rule, which run from the question asked at load. The
  // retries meanwhile stay behind the gate.
  advance(11.0);
  EXPECT_TRUE(consent()._isConsentAnalytics());
}

TEST_F(ConsentTest, TheUsageAnalyticsSwitchStartsFromTheLastRunsFlag) {
  consentRule("never");
  GDPRConsent::setIsAnalyticsEnabledLastTime(true);
  loadConsent();
  // No answer has been given in this run, so the switch can be on just because of the stored flag.
  EXPECT_TRUE(platform::analytics::UsageAnalytics::enabled());
  EXPECT_TRUE(platform::analytics::UsageAnalytics::deviceStatsEnabled());
  send("submitUserConsentAnalytics", "false");
  EXPECT_FALSE(platform::analytics::UsageAnalytics::enabled());

  restartRun();
  // Deleting the key makes the next load use the default instead of a flag kept from the run
  // above.
  engine::PreferenceStore::instance().deleteKey(GDPRConsent::ANALYTICS_LAST_TIME_KEY);
  loadConsent();
  EXPECT_FALSE(platform::analytics::UsageAnalytics::enabled()) << "a fresh install starts with it off";
}

// The plugin's own dialog, as a player answers it.
class ConsentDialogTest : public ConsentTest {
 protected:
  // The empty rule leaves the question to the player, and the plugin has to be installed before
  // the consent object asks.
  ConsentDialogTest() : renderer({540, 960}) {
    consentRule("");
    installPlugin(true);
  }
  ~ConsentDialogTest() override {
    // The UI refers to the world and the renderer, so it goes first, before the screen is reset
    // and the base fixture takes the world down.
    ui.reset();
    engine::Screen::reset();
  }
  void openUi() { ui = std::make_unique<engine::UiRuntime>(world(), renderer); }
  void click(const std::string& path) { step("click " + path); }
  // The ASSERT leaves this function but not the test that called it, so a failed step is reported
  // and the test runs on.
  void step(const std::string& line) {
    engine::UiScriptRunner runner(*ui);
    const auto parsed = engine::ParseUiScript(line);
    const auto failure = runner.run(parsed.steps);
    ASSERT_FALSE(failure) << failure->message;
  }
  // The path is relative to the dialog, which must be open. A missing object or text gives
  // "(none)", so a failed compare shows what was absent instead of crashing.
  std::string textOf(const std::string& path) {
    engine::GameObject* go = plugin->dialog()->gameObject().findChild(path);
    engine::TextGraphic* text = go ? engine::FindText(*go) : nullptr;
    return text ? text->text() : std::string("(none)");
  }
  // The mark must be active together with all its parents: a mark that exists but is hidden does
  // not count as focus.
  bool focusShownOn(const std::string& button) {
    engine::GameObject* mark = plugin->dialog()->gameObject().findChild("Window/Buttons/" + button + "/FocusMark");
    return mark != nullptr && mark->activeInHierarchy();
  }
  // The dialog of a first run, on screen.
  platform::consent::ConsentDialog* openDialog() {
    // The UI is opened before consent is loaded so that it is there when the dialog appears. The
    // result is null if no dialog came up.
    openUi();
    loadConsent();
    advance(0.5);
    return plugin->dialog();
  }
  engine::SoftwareRenderer renderer;
  std::unique_ptr<engine::UiRuntime> ui;
};

TEST_F(ConsentDialogTest, ThePlayerAnswersTwoQuestionsOnceAndIsNeverAskedAgain) {
  openUi();
  loadConsent();
  advance(0.5);
  auto* dialog = plugin->dialog();
  ASSERT_NE(dialog, nullptr);
  // Copied while the dialog lives, because the second click closes it.
  const std::string path = dialog->gameObject().path();
  EXPECT_FALSE(consent()._isConsentAdsSet()) << "no answer before the player's";
  click(path + "/Window/Buttons/Yes");
  EXPECT_EQ(dialog->step(), 1);
  // The first answer is kept inside the dialog; both are handed over after the second question.
  EXPECT_FALSE(consent()._isConsentAdsSet());
  click(path + "/Window/Buttons/No");
  frames(1);
  EXPECT_EQ(plugin->dialog(), nullptr);
  EXPECT_TRUE(consent()._isConsentAds());
  EXPECT_TRUE(consent()._isConsentAnalyticsSet());
  EXPECT_FALSE(consent()._isConsentAnalytics());

  // The UI refers to the world that restartRun ends, so it is dropped before and opened again
  // after, along with a new plugin.
  ui.reset();
  restartRun();
  installPlugin(true);
  openUi();
  loadConsent();
  advance(0.5);
  // The stored choice answers for the player, so no dialog opens and the flags match the clicks of
  // the first run.
  EXPECT_EQ(plugin->dialog(), nullptr);
  EXPECT_TRUE(consent()._isConsentAds());
  EXPECT_FALSE(consent()._isConsentAnalytics());
}

// On a first run the dialog speaks the system's language, from the game's table.
class ConsentDialogLanguageTest : public ConsentDialogTest, public testing::WithParamInterface<engine::SystemLanguage> {
 protected:
  // Set in the constructor, before the test body opens the dialog, because the texts depend on it.
  ConsentDialogLanguageTest() { engine::DeviceInfo::setSystemLanguage(GetParam()); }
};

TEST_P(ConsentDialogLanguageTest, ShowsTheTablesTextsInThePlayersLanguage) {
  ASSERT_NE(openDialog(), nullptr);
  const auto lang = GetParam();
  // Existence is checked separately: if a key were missing, the dialog and this lookup might both
  // give the same substitute and the compare would pass.
  const auto table = [&](const char* key) {
    EXPECT_TRUE(NimbLocalization::LocalizationController::IsExist(key, lang)) << key;
    return NimbLocalization::LocalizationController::GetLocalizedString(key, lang);
  };
  EXPECT_EQ(textOf("Window/Title"), table("consent_title"));
  EXPECT_EQ(textOf("Window/Question"), table("consent_question_ads"));
  EXPECT_EQ(textOf("Window/Step"), table("consent_step_1"));
  EXPECT_EQ(textOf("Window/Buttons/Yes"), table("button_yes"));
  EXPECT_EQ(textOf("Window/Buttons/No"), table("button_no"));
  // Catches a table that repeats the English title for another language, which the compares above
  // would not notice.
  if (lang != engine::SystemLanguage::English) {
    EXPECT_NE(textOf("Window/Title"), "Your privacy");
  }
  // No moves on to the second question just as Yes does, so both steps can be read in one run.
  click(plugin->dialog()->gameObject().path() + "/Window/Buttons/No");
  EXPECT_EQ(textOf("Window/Question"), table("consent_question_analytics"));
  EXPECT_EQ(textOf("Window/Step"), table("consent_step_2"));
}

INSTANTIATE_TEST_SUITE_P(Languages, ConsentDialogLanguageTest,
                         testing::Values(engine::SystemLanguage::English, engine::SystemLanguage::Russian,
                                         engine::SystemLanguage::German, engine::SystemLanguage::Ukrainian),
                         [](const auto& language) { return std::string(engine::ToString(language.param)); });

// Keys: Tab moves the focus (No first), Enter takes the focused choice, Esc answers No.
TEST_F(ConsentDialogTest, AnswersFromTheKeyboard) {
  // With two choices Tab goes back and forth: one press reaches Yes, two return to No. The last
  // part puts the focus on Yes and then presses Esc, to tell Esc apart from taking the focused
  // choice.
  auto* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->focusedYes()) << "no answer suggested";
  EXPECT_TRUE(focusShownOn("No"));
  EXPECT_FALSE(focusShownOn("Yes"));
  step("key Tab");
  EXPECT_TRUE(dialog->focusedYes());
  EXPECT_TRUE(focusShownOn("Yes"));
  EXPECT_FALSE(focusShownOn("No"));
  step("key Enter");
  EXPECT_EQ(dialog->step(), 1) << "Enter took Yes for the ads question";
  EXPECT_FALSE(dialog->focusedYes()) << "the next question starts without a suggestion";
  step("key Tab");
  step("key Tab");
  EXPECT_FALSE(dialog->focusedYes());
  step("key Tab");
  step("key Esc");
  frames(1);
  EXPECT_EQ(plugin->dialog(), nullptr);
  EXPECT_TRUE(consent()._isConsentAds());
  EXPECT_FALSE(consent()._isConsentAnalytics()) << "Esc answered No although Yes had the focus";
}

// A native popup (the VPN warning) lies above the dialog: its keys are the popup's, and Esc
// there must not also answer the dialog.
TEST_F(ConsentDialogTest, KeysGoToANativePopupAboveIt) {
  auto* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  bool dismissed = false;
  // The popup host is shared by the whole process, so it is reset at the end; a popup left behind
  // would also keep a callback to the local variable dismissed.
  auto& popups = platform::nativepopups::NativePopups::current();
  popups.ShowAlert({"Warning", "Disable your VPN", {{"Try Again", [] {}}}, [&] { dismissed = true; }});
  frames(1);
  step("key Esc");
  frames(1);
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(dialog->step(), 0) << "the dialog did not take the key";
  // The same key now answers No to the ads question, which moves the dialog from step 0 to step 1.
  step("key Esc");
  EXPECT_EQ(dialog->step(), 1) << "with the popup gone the dialog has the keys again";
  platform::nativepopups::NativePopups::reset();
}

}  // namespace
