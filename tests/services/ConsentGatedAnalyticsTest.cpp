/*
 * Drives analytics sinks through the time before, during and after a consent answer and checks
 * what they deliver, in which order and when. An event that may not go yet waits in the sink's
 * memory queue and, past heldInMemory, in a file; once analytics is allowed and the service is
 * ready, the queue drains over the following frames. Most cases use a recording sink, the later
 * ones the Firebase and Facebook loggers. The consent object has to be loaded before an answer is
 * sent, and a sink has to have started before that answer to hear it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/links/EngagementLinks.h"
#include "game/services/FacebookEventLogger.h"
#include "game/services/FirebaseLogger.h"
#include "game/services/GDPRConsent.h"
#include "game/services/GdprDependAnalyticsService.h"
#include "game/services/HeldEvents.h"
#include "platform/social/SocialSdk.h"
#include "services/ServicesFixture.h"
#include "support/Files.h"

namespace {

using Velquiz::GDPRConsent;

// A sink whose service is ready when the test says so; it records what it was handed.
class RecordingSink final : public Velquiz::GdprDependAnalyticsService<RecordingSink, std::string> {
 public:
  // Read through CheckConditions, so a test can hold back delivery after consent was given by
  // setting it to false.
  bool ready = true;
  std::vector<std::string> sent;

 protected:
  // The name is set before the base Awake runs, so the base finds it there. The tests meet it
  // again in the log prefix "Analytics [Recording]" and in the path of the held file.
  void Awake() override {
    _name = "Recording";
    GdprDependAnalyticsService::Awake();
  }
  void OnInitialization() override { ++initializations; }
  bool CheckConditions() override { return ready; }
  // Name and parameters are joined by a colon, so event a with empty parameters is recorded as
  // "a:".
  void SendEvent(const std::string& name, const std::string& parameters) override {
    sent.push_back(name + ":" + parameters);
  }

 public:
  int initializations = 0;
};

class ConsentGatedAnalyticsTest : public services_testing::ServicesWorld {
 protected:
  // With the rule "never" the plugin gives no answer of its own, so consent changes just when a
  // test calls answerAnalytics.
  ConsentGatedAnalyticsTest() { consentRule("never"); }

  // The consent object, and a sink on an object of its own (started in the next frame).
  RecordingSink& makeSink(bool ignoreConsent) {
    // The flag is set between AddComponent and the first frame because the sink starts in that
    // frame. The world owns the sink: the returned reference is dead after restartRun.
    auto object = world().CreateGameObject("RecordingSink");
    auto sink = object->AddComponent<RecordingSink>();
    sink->isIgnoreConsent = ignoreConsent;
    frames(1);
    return *sink;
  }
  void answerAnalytics(const char* value) {
    // The name is read from the live object because GDPRConsent gives itself a unique name at run
    // time. The message is handled before SendMessage returns, so tests check its effects without
    // running a frame.
    world().SendMessage(GDPRConsent::instance()->gameObject().name(), "submitUserConsentAnalytics", value);
  }

  // A sink holding three events in memory and events e0 to e9 before any answer.
  RecordingSink& sinkWithHeldEvents() {
    // The memory bound is set before the first event. With 3 in memory, e0 to e2 stay in the queue
    // and e3 to e9 go to the file, seven lines.
    load({object("GDPRConsent")});
    RecordingSink& sink = makeSink(false);
    sink.heldInMemory = 3;
    for (int i = 0; i < 10; ++i) sink.LogEvent(std::string("e").append(std::to_string(i)), std::to_string(i));
    return sink;
  }
  // The range is half open: events(0, 2) gives "e0:0" and "e1:1", the form in which RecordingSink
  // records them.
  static std::vector<std::string> events(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i)
      out.push_back(std::string("e").append(std::to_string(i)).append(":").append(std::to_string(i)));
    return out;
  }
  std::filesystem::path heldFile() const { return Velquiz::HeldEventFile::PathFor(dataFolder.path(), "Recording"); }
  // The file holds one event a line, so lines count events. A missing file counts as 0, which is
  // why tests that care check that it exists as well.
  std::size_t heldLines() const {
    std::ifstream in(heldFile());
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }
};

// No frame runs between LogEvent and the checks, so the event has to be sent inside the call and
// not by way of the queue.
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
  // Three events were queued but the wait was started once: later events join the wait that is
  // already running.
  EXPECT_EQ(log.countContaining("Waiting to send queue not started. Start waiting..."), 1u);
  frames(30);
  EXPECT_TRUE(sink.sent.empty());

  answerAnalytics("true");
  EXPECT_EQ(sink.initializations, 1);
  frames(1);
  // One frame carries one queued event, so b and c are still waiting when d is logged.
  EXPECT_EQ(sink.sent, std::vector<std::string>{"a:"});
  sink.LogEvent("d", "");  // allowed now: it goes at once, ahead of those still queued
  EXPECT_EQ(sink.sent, (std::vector<std::string>{"a:", "d:"}));
  // Two frames carry b and c; the third is to spare, and by then the queue check has ended and
  // cleared its flag.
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
  // Far more frames than two events need, so an empty sent list means they are held back and not
  // merely slow.
  frames(120);
  EXPECT_TRUE(sink.sent.empty());
  EXPECT_EQ(sink.queue.size(), 2u);
  EXPECT_EQ(sink.initializations, 1) << "every answer initialises, a refusal too";
  EXPECT_TRUE(log.contains("Analytics [Recording]: onConsentAnalytics False"));

  answerAnalytics("true");
  frames(3);
  EXPECT_EQ(sink.sent, (std::vector<std::string>{"a:", "b:"}));
}

// Follows the order of events across memory and file: the queue must drain first, then the file,
// and new events must not overtake those on disk.
TEST_F(ConsentGatedAnalyticsTest, EventsBeyondTheMemoryBoundWaitInAPrivateFileAndAllGoOnceInOrder) {
  RecordingSink& sink = sinkWithHeldEvents();
  EXPECT_EQ(sink.queue.size(), 3u);
  ASSERT_TRUE(std::filesystem::exists(heldFile()));
  EXPECT_EQ(heldLines(), 7u);
  // The mask drops the special mode bits and keeps the nine access bits, which must be read and
  // write for the owner alone.
  EXPECT_EQ(std::filesystem::status(heldFile()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // Allowed but not yet deliverable: later events join the file behind the earlier ones.
  sink.ready = false;
  answerAnalytics("true");
  frames(10);
  sink.LogEvent("e10", "10");
  sink.LogEvent("e11", "11");
  // Nothing has been sent, so the queue is still full with e0 to e2 and the file now ends with e10
  // and e11.
  EXPECT_EQ(sink.queue.size(), 3u);
  EXPECT_TRUE(sink.sent.empty());

  sink.ready = true;
  // Twelve events at one a frame fit into twenty frames, with room for reading the file back.
  frames(20);
  EXPECT_EQ(sink.sent, events(0, 12));
  EXPECT_FALSE(std::filesystem::exists(heldFile())) << "the file goes once it is read";
  EXPECT_TRUE(sink.queue.empty());
  EXPECT_FALSE(sink._isQueueChecking);

  // With the file gone, memory takes held events first again.
  sink.ready = false;
  sink.LogEvent("e12", "12");
  EXPECT_EQ(sink.queue.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(heldFile()));
  sink.ready = true;
  frames(2);
  EXPECT_EQ(sink.sent, events(0, 13));
}

// After the refusal e10 joins the seven lines already in the file, which makes eight. The later
// yes then sends e0 to e10, eleven events.
TEST_F(ConsentGatedAnalyticsTest, ARefusalKeepsTheFileUntilALaterYes) {
  RecordingSink& sink = sinkWithHeldEvents();
  answerAnalytics("false");
  sink.LogEvent("e10", "10");
  frames(120);
  EXPECT_TRUE(sink.sent.empty());
  EXPECT_EQ(heldLines(), 8u);
  answerAnalytics("true");
  frames(20);
  EXPECT_EQ(sink.sent, events(0, 11));
  EXPECT_FALSE(std::filesystem::exists(heldFile()));
}

TEST_F(ConsentGatedAnalyticsTest, ADamagedFileLosesOnlyWhatIsDamaged) {
  // Line n of the file is event e(n + 3): the first three are in memory.
  const auto rewrite = [](const std::filesystem::path& file, const std::function<void(std::string&)>& change) {
    // The whole text is read before the file is opened again, since opening it with trunc empties
    // it. Binary mode keeps the bytes as they are.
    std::string text = testing_support::readFile(file);
    change(text);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  };
  const auto lineStart = [](const std::string& text, int line) {
    std::size_t at = 0;
    for (int i = 0; i < line; ++i) at = text.find('\n', at) + 1;
    return at;
  };
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> damage;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {"a line that is not JSON",
       [&](const std::filesystem::path& f) { rewrite(f, [&](std::string& t) { t[lineStart(t, 1)] = '#'; }); },
       [] {
         auto e = events(0, 4);
         for (auto& x : events(5, 10)) e.push_back(x);
         return e;
       }()},
      {"a line of another shape",
       [&](const std::filesystem::path& f) {
         rewrite(f, [&](std::string& t) { t.replace(t.find("\"name\"", lineStart(t, 2)), 6, "\"nome\""); });
       },
       [] {
         auto e = events(0, 5);
         for (auto& x : events(6, 10)) e.push_back(x);
         return e;
       }()},
      {"a file cut in its last line",
       [&](const std::filesystem::path& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) - 5); },
       events(0, 9)},
      {"a file removed", [](const std::filesystem::path& f) { std::filesystem::remove(f); }, events(0, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new run for each case, so neither the queue nor the file of the case before is left; the
    // sink has to be fetched anew because the old one went with its run.
    restartRun();
    RecordingSink& sink = sinkWithHeldEvents();
    c.damage(heldFile());
    log.clear();
    answerAnalytics("true");
    frames(20);
    EXPECT_EQ(sink.sent, c.sent);
    EXPECT_FALSE(sink._isQueueChecking);
    EXPECT_FALSE(std::filesystem::exists(heldFile()));
    // The loss must be reported, but it may concern the whole file or a single event, so either
    // message will do.
    EXPECT_GE(log.countContaining("Held analytics events: ") + log.countContaining("skipped a held event"), 1u);
  }
}

TEST_F(ConsentGatedAnalyticsTest, HeldEventsEndWithTheRunThatMadeThem) {
  sinkWithHeldEvents();
  ASSERT_TRUE(std::filesystem::exists(heldFile()));
  restartRun();
  EXPECT_FALSE(std::filesystem::exists(heldFile())) << "the sink's file goes with it";

  // A run that ended without tearing down (a crash, a kill) leaves its file behind.
  std::ofstream(heldFile()) << R"({"name":"old","parameters":"x"})"
                            << "\n";
  // The file written above stands at the path the new sink will use. Starting the sink removes it,
  // so the event "old" is not sent even after a yes.
  load({object("GDPRConsent")});
  RecordingSink& sink = makeSink(false);
  EXPECT_FALSE(std::filesystem::exists(heldFile()));
  sink.LogEvent("new", "");
  answerAnalytics("true");
  frames(5);
  EXPECT_EQ(sink.sent, std::vector<std::string>{"new:"});
}

TEST_F(ConsentGatedAnalyticsTest, EverySinksParametersComeBackFromTheFileAsTheyWere) {
  using platform::social::AppEventParameters;
  // The value 7 appears as 32-bit integer, 64-bit integer, double and string, which must come back
  // with their own types. The key b appears twice, so repeats and order have to survive too, as do
  // an empty key and a value with a newline and a quote.
  const AppEventParameters appEvent = {
      {"b", true},  {"i32", std::int32_t{7}}, {"i64", std::int64_t{7}}, {"d", 7.0}, {"s", std::string("7")},
      {"b", false}, {"", std::string("\n\"")}};
  AppEventParameters appEventBack;
  ASSERT_TRUE(
      Velquiz::ReadHeldParameters(nlohmann::json::parse(Velquiz::HeldParameters(appEvent).dump()), appEventBack));
  EXPECT_EQ(appEventBack, appEvent);

  // 2.0 must come back as a double and not as an integer, and both entries for x must be kept in
  // order.
  const std::vector<platform::firebase::Parameter> backend = {
      {"item_id", std::int64_t{0}}, {"x", 2.0}, {"x", 2.5}, {"game_id", "com.velquiz.game"}};
  std::vector<platform::firebase::Parameter> backendBack;
  ASSERT_TRUE(Velquiz::ReadHeldParameters(nlohmann::json::parse(Velquiz::HeldParameters(backend).dump()), backendBack));
  EXPECT_EQ(backendBack, backend);

  std::string text;
  // A parameter list must not be read as the plain string that another kind of sink stores.
  EXPECT_FALSE(Velquiz::ReadHeldParameters(Velquiz::HeldParameters(appEvent), text));
  // A value is stored as a pair of kind and content, here kind 9 with content 1.
  EXPECT_FALSE(Velquiz::ReadHeldParameters(nlohmann::json::array({{"x", {9, 1}}}), appEventBack)) << "no such kind";
  EXPECT_FALSE(Velquiz::ReadHeldParameters(nlohmann::json::array({{"x", {1, "7"}}}), appEventBack)) << "not a number";
}

TEST_F(ConsentGatedAnalyticsTest, TheShippedSinksDeliverEventsHeldInTheirFiles) {
  load({object("GDPRConsent"), object("FirebaseLogger", {{"isIgnoreConsent", false}, {"isDependencyResolve", false}}),
        object("FacebookEventLogger", {{"isIgnoreConsent", false}})});
  frames(1);
  auto* backendSink = Velquiz::FirebaseLogger::instance();
  auto* appEvents = Velquiz::FacebookEventLogger::instance();
  // With no room in memory the first event already goes to the file, so this delivery has to pass
  // through writing and reading back.
  backendSink->heldInMemory = 0;
  appEvents->heldInMemory = 0;
  Velquiz::StatsMap stats;
  stats.emplace("zeta", "1");
  backendSink->SubmitCustomStats(stats, "held_stats");
  appEvents->LogFacebookEvent("held_app_event", {{"n", std::int32_t{7}}, {"t", std::string("v")}});
  EXPECT_TRUE(backendSink->queue.empty());
  EXPECT_TRUE(std::filesystem::exists(Velquiz::HeldEventFile::PathFor(dataFolder.path(), "FirebaseLogger")));
  answerAnalytics("true");
  frames(3);
  const auto events = delivered();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["name"], "held_stats");
  // Comparing the dumped text checks the order of the keys as well: item_id and game_id come ahead
  // of the event's own parameters.
  EXPECT_EQ(events[0]["parameters"].dump(), R"({"item_id":0,"game_id":"com.velquiz.game","zeta":"1"})");
  EXPECT_EQ(events[1]["name"], "held_app_event");
  EXPECT_EQ(events[1]["parameters"].dump(), R"({"n":7,"t":"v"})");
}

TEST_F(ConsentGatedAnalyticsTest, ASinkThatStartsAfterTheAnswerWaitsForTheNextOne) {
  load({object("GDPRConsent")});
  // The sink does not exist yet. It reacts to answers as they arrive and does not look up one
  // given earlier, so its event waits for the second yes.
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
  // Consent is there but the service is not, so the sink keeps asking CheckConditions and sends
  // nothing.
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
  // zeta goes in before alpha and is expected to come out first, so the map has to keep insertion
  // order; a sorted one would swap them.
  stats.emplace("zeta", "1");
  stats.emplace("alpha", "2");
  logger->SubmitCustomStats(stats, "two_stats");
  settle(4.0);
  EXPECT_TRUE(delivered().empty()) << "the SDK is not usable yet";

  // Nothing is restarted here: the state of the SDK has to be looked at again while the game runs
  // for the queue to move.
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
  // The event brought no parameters of its own, so the two are the fixed item_id and game_id.
  EXPECT_EQ(events[0]["parameters"].size(), 2u);

  // The object is gone by the next frame, and the link must then read as null rather than point at
  // a dead logger.
  world().Destroy(*world().Find("FirebaseLogger"));
  frames(1);
  EXPECT_EQ(Velquiz::EngagementLinks::logger.get(), nullptr);
}

TEST_F(ConsentGatedAnalyticsTest, TheAppEventLoggerActivatesTheSdkAtStartAndOnEveryResume) {
  load({object("GDPRConsent"), object("FacebookEventLogger", {{"isIgnoreConsent", false}})});
  frames(1);
  EXPECT_TRUE(log.contains("Analytics [FacebookEventLogger]: Facebook not initialized - Init"));
  EXPECT_EQ(activations(), 0u) << "the SDK's own activation waits for consent too";
  // Pause followed by unpause is one resume. It asks for a second activation while the one from
  // the start still waits for consent.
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
  // The start and the resume both asked for activation before the yes, yet one line comes out.
  // After the yes a further resume adds its own at once, which makes two below.
  EXPECT_EQ(activations(), 1u) << "the waiting activations are logged once";
  world().sendApplicationPause(true);
  world().sendApplicationPause(false);
  EXPECT_EQ(activations(), 2u);
}

}  // namespace
