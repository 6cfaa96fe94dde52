#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/links/EngagementLinks.h"
#include "game/services/FacebookEventLogger.h"
#include "game/services/FirebaseLogger.h"
#include "game/services/GDPRConsent.h"
#include "game/services/GdprDependAnalyticsService.h"
#include "platform/social/SocialSdk.h"
#include "services/ServicesFixture.h"

namespace {

using Velquiz::GDPRConsent;

// A sink whose service is ready when the test says so; it records what it was handed.
class RecordingSink final : public Velquiz::GdprDependAnalyticsService<RecordingSink, std::string> {
 public:
  bool ready = true;
  std::vector<std::string> sent;

 protected:
  void Awake() override {
    _name = "Recording";
    GdprDependAnalyticsService::Awake();
  }
  void OnInitialization() override { ++initializations; }
  bool CheckConditions() override { return ready; }
  void SendEvent(const std::string& name, const std::string& parameters) override {
    sent.push_back(name + ":" + parameters);
  }

 public:
  int initializations = 0;
};

class ConsentGatedAnalyticsTest : public services_testing::ServicesWorld {
 protected:
  ConsentGatedAnalyticsTest() { consentRule("never"); }

  // The consent object, and a sink on an object of its own (started in the next frame).
  RecordingSink& makeSink(bool ignoreConsent) {
    auto object = world().CreateGameObject("RecordingSink");
    auto sink = object->AddComponent<RecordingSink>();
    sink->isIgnoreConsent = ignoreConsent;
    frames(1);
    return *sink;
  }
  void answerAnalytics(const char* value) {
    world().SendMessage(GDPRConsent::instance()->gameObject().name(), "submitUserConsentAnalytics", value);
  }
};

TEST_F(ConsentGatedAnalyticsTest, IgnoringConsentAReadyServiceGetsEachEventAtOnce) {
  load({object("GDPRConsent")});
  RecordingSink& sink = makeSink(true);
  EXPECT_EQ(sink.initializations, 1);
  sink.LogEvent("a", "1");
  EXPECT_EQ(sink.sent, std::vector<std::string>{"a:1"});
  EXPECT_TRUE(sink.queue.empty());
  EXPECT_EQ(log.countContaining("Add to queue"), 0u);
  EXPECT_TRUE(log.contains("Analytics [Recording]: Send event: a"));
}

TEST_F(ConsentGatedAnalyticsTest, EventsMadeBeforeConsentGoOutInOrderOnePerFrameAfterIt) {
  load({object("GDPRConsent")});
  RecordingSink& sink = makeSink(false);
  sink.LogEvent("a", "");
  sink.LogEvent("b", "");
  sink.LogEvent("c", "");
  EXPECT_EQ(sink.queue.size(), 3u);
  EXPECT_EQ(log.countContaining("Waiting to send queue not started. Start waiting..."), 1u);
  frames(30);
  EXPECT_TRUE(sink.sent.empty());

  answerAnalytics("true");
  EXPECT_EQ(sink.initializations, 1);
  frames(1);
  EXPECT_EQ(sink.sent, std::vector<std::string>{"a:"});
  sink.LogEvent("d", "");  // allowed now: it goes at once, ahead of those still queued
  EXPECT_EQ(sink.sent, (std::vector<std::string>{"a:", "d:"}));
  frames(3);
  EXPECT_EQ(sink.sent, (std::vector<std::string>{"a:", "d:", "b:", "c:"}));
  EXPECT_FALSE(sink._isQueueChecking);
  EXPECT_TRUE(log.contains("Analytics [Recording]: Events queue sended OK!"));
}

TEST_F(ConsentGatedAnalyticsTest, ARefusalKeepsEverythingQueuedUntilALaterYes) {
  load({object("GDPRConsent")});
  RecordingSink& sink = makeSink(false);
  sink.LogEvent("a", "");
  answerAnalytics("false");
  sink.LogEvent("b", "");
  frames(120);
  EXPECT_TRUE(sink.sent.empty());
  EXPECT_EQ(sink.queue.size(), 2u);
  EXPECT_EQ(sink.initializations, 1) << "every answer initialises, a refusal too";
  EXPECT_TRUE(log.contains("Analytics [Recording]: onConsentAnalytics False"));

  answerAnalytics("true");
  frames(3);
  EXPECT_EQ(sink.sent, (std::vector<std::string>{"a:", "b:"}));
}

TEST_F(ConsentGatedAnalyticsTest, ASinkThatStartsAfterTheAnswerWaitsForTheNextOne) {
  load({object("GDPRConsent")});
  answerAnalytics("true");
  RecordingSink& sink = makeSink(false);
  sink.LogEvent("a", "");
  frames(60);
  EXPECT_TRUE(sink.sent.empty());
  answerAnalytics("true");
  frames(2);
  EXPECT_EQ(sink.sent, std::vector<std::string>{"a:"});
}

TEST_F(ConsentGatedAnalyticsTest, AServiceThatBecomesReadyLateGetsTheQueueThen) {
  load({object("GDPRConsent")});
  RecordingSink& sink = makeSink(false);
  sink.ready = false;
  answerAnalytics("true");
  sink.LogEvent("a", "");
  sink.LogEvent("b", "");
  frames(120);
  EXPECT_TRUE(sink.sent.empty());
  EXPECT_TRUE(log.contains("Analytics [Recording]: Wait conditions..."));
  sink.ready = true;
  frames(3);
  EXPECT_EQ(sink.sent, (std::vector<std::string>{"a:", "b:"}));
}

TEST_F(ConsentGatedAnalyticsTest, TheBackendLoggerDeliversOnceTheSdkIsUsableWithTheFixedParametersFirst) {
  engine::Settings::set(platform::firebase::DesktopBackend::DEPENDENCY_SETTING, "UnavailableOther");
  load({object("FirebaseInitializer"), object("GDPRConsent"), object("FirebaseLogger", {{"isIgnoreConsent", false}})});
  settle(0.1);
  answerAnalytics("true");
  auto* logger = Velquiz::FirebaseLogger::instance();
  logger->SubmitCustomStats({}, "empty_stats");
  Velquiz::StatsMap stats;
  stats.emplace("zeta", "1");
  stats.emplace("alpha", "2");
  logger->SubmitCustomStats(stats, "two_stats");
  settle(4.0);
  EXPECT_TRUE(delivered().empty()) << "the SDK is not usable yet";

  engine::Settings::set(platform::firebase::DesktopBackend::DEPENDENCY_SETTING, "Available");
  settle(4.0);
  const auto events = delivered();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["sink"], "Firebase");
  EXPECT_EQ(events[0]["name"], "empty_stats");
  EXPECT_EQ(events[0]["parameters"].dump(), R"({"item_id":0,"game_id":"com.velquiz.game"})");
  EXPECT_EQ(events[1]["parameters"].dump(), R"({"item_id":0,"game_id":"com.velquiz.game","zeta":"1","alpha":"2"})");
  EXPECT_TRUE(log.contains("FirebaseLogger: Submit firebase stats"));
}

TEST_F(ConsentGatedAnalyticsTest, TheRateUsStepsGoThroughTheBackendLoggerWhileItLives) {
  load({object("GDPRConsent"), object("FirebaseLogger", {{"isIgnoreConsent", false}, {"isDependencyResolve", false}})});
  frames(1);
  auto* sink = Velquiz::EngagementLinks::logger.get();
  ASSERT_NE(sink, nullptr);
  sink->SubmitCustomStats({}, "rate_dialog_show");
  EXPECT_TRUE(delivered().empty()) << "waits for consent like every event";
  answerAnalytics("true");
  frames(2);
  const auto events = delivered();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "rate_dialog_show");
  EXPECT_EQ(events[0]["parameters"].size(), 2u);

  world().Destroy(*world().Find("FirebaseLogger"));
  frames(1);
  EXPECT_EQ(Velquiz::EngagementLinks::logger.get(), nullptr);
}

TEST_F(ConsentGatedAnalyticsTest, TheAppEventLoggerActivatesTheSdkAtStartAndOnEveryResume) {
  load({object("GDPRConsent"), object("FacebookEventLogger", {{"isIgnoreConsent", false}})});
  frames(1);
  EXPECT_TRUE(log.contains("Analytics [FacebookEventLogger]: Facebook not initialized - Init"));
  EXPECT_EQ(activations(), 0u) << "the SDK's own activation waits for consent too";
  world().sendApplicationPause(true);
  world().sendApplicationPause(false);
  EXPECT_TRUE(log.contains("Analytics [FacebookEventLogger]: Facebook initialized. ActivateApp."));

  Velquiz::FacebookEventLogger::instance()->LogFacebookEvent("x", {{"n", std::int32_t{7}}, {"t", std::string("v")}});
  answerAnalytics("false");
  frames(10);
  EXPECT_TRUE(lines().empty()) << "nothing at all with analytics refused";
  answerAnalytics("true");
  frames(2);
  const auto events = delivered();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["sink"], "Facebook");
  EXPECT_EQ(events[0]["parameters"].dump(), R"({"n":7,"t":"v"})");
  EXPECT_EQ(activations(), 1u) << "the waiting activations are logged once";
  world().sendApplicationPause(true);
  world().sendApplicationPause(false);
  EXPECT_EQ(activations(), 2u);
}

}  // namespace
