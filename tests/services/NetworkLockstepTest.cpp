/*
 * Checks that, with NetworkGate in lockstep, work finished on other threads becomes visible at a
 * fixed simulated frame, whatever real time it took. Web requests go through HeldTransport, an
 * in-memory medium that a second thread answers while the frame loop waits; SDK jobs, remote
 * config fetches and a file download run against real threads, the last two with a loopback
 * server. The tests note the frame or clock around the start of the work, advance the world, and
 * compare that with what a callback or frame hook recorded. Flags set off the frame loop are
 * atomics, which the hooks turn into frame numbers or times.
 */
#include "engine/net/NetworkGate.h"
#include "engine/net/ResponseLimit.h"
#include "engine/net/WebRequests.h"
#include "engine/scene/World.h"
#include "engine/settings/Settings.h"
#include "game/foundation/kit/FileDownloader.h"
#include "platform/firebase/DesktopRemoteConfig.h"
#include "platform/firebase/SdkThread.h"
#include "support/HeadlessWorld.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine {
namespace {

// Transfers that end only when another thread answers them. Counts the frame loop's waits, so
// the answering thread can hold a transfer for as long a real time as it likes.
class HeldTransport final : public WebTransport {
 public:
  // Ids count up from 1, so lastId() gives 0 until something has been started. The timeout is
  // recorded and not enforced here, which lets a test see what limit was passed on.
  WebTransferId start(const WebRequest& request) override {
    std::lock_guard lock(mutex_);
    timeouts_[++lastId_] = request.timeout;
    return lastId_;
  }
  // Hands over the gathered answers and leaves the list empty, so a completion is reported once.
  std::vector<WebTransferCompletion> poll() override {
    std::lock_guard lock(mutex_);
    return std::exchange(answered_, {});
  }
  // Records the id and nothing more: an answer given later for a cancelled transfer would still
  // come out of poll().
  void cancel(WebTransferId id) override {
    std::lock_guard lock(mutex_);
    cancelled_.push_back(id);
  }
  // Counts the wait before blocking and wakes the answering thread, which may be waiting for
  // exactly this count. Blocking releases the mutex, so answerAfterWaits() can add its answer
  // meanwhile and end the wait early. Without an answer it returns once `timeout` is up, also with
  // true.
  bool awaitActivity(std::chrono::milliseconds timeout) override {
    std::unique_lock lock(mutex_);
    ++waits_;
    changed_.notify_all();
    changed_.wait_for(lock, timeout, [&] { return !answered_.empty(); });
    return true;
  }

  // From another thread: answers once the frame loop has waited `waits` more times.
  void answerAfterWaits(WebTransferId id, int waits, WebRequestResult result) {
    std::unique_lock lock(mutex_);
    // Relative to the waits already made: with 3 behind it and `waits` 5, the answer comes at the
    // eighth. With 0 the condition holds at once and the answer is queued straight away.
    const int until = waits_ + waits;
    changed_.wait(lock, [&] { return waits_ >= until; });
    answered_.push_back({id, std::move(result)});
    changed_.notify_all();
  }
  WebTransferId lastId() {
    std::lock_guard lock(mutex_);
    return lastId_;
  }
  // operator[] adds a 0.0 entry for an unknown id, so the result means something only for an id
  // that start() returned.
  double timeoutGiven(WebTransferId id) {
    std::lock_guard lock(mutex_);
    return timeouts_[id];
  }
  std::vector<WebTransferId> cancelled() {
    std::lock_guard lock(mutex_);
    return cancelled_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  WebTransferId lastId_ = 0;
  int waits_ = 0;
  std::map<WebTransferId, double> timeouts_;
  std::vector<WebTransferCompletion> answered_;
  std::vector<WebTransferId> cancelled_;
};

class NetworkLockstepTest : public ::testing::Test {
 protected:
  // Lockstep is on before the transport is installed and the first frame is run. Ownership moves
  // to WebRequests; `transport` is a plain pointer kept for the tests and must not be used after
  // reset().
  NetworkLockstepTest() {
    NetworkGate::setLockstep(true);
    auto owned = std::make_unique<HeldTransport>();
    transport = owned.get();
    WebRequests::setTransport(std::move(owned));
    world.advanceFrames(1);
  }
  // The gate, the transport and the settings are static state that outlives a test, so they are
  // put back here for the next one. `world` is a member and still exists while this body runs.
  ~NetworkLockstepTest() override {
    WebRequests::reset();
    Settings::reset();
    NetworkGate::setLockstep(false);
  }

  long long frame() { return world.time().frameCount; }

  World world;
  HeldTransport* transport = nullptr;
};

TEST_F(NetworkLockstepTest, AnAnswerHeldForALongRealTimeIsDeliveredInTheFrameAfterTheSend) {
  // However long the answer really takes, within its timeout or without one, the run sees it
  // at the same frame.
  struct Case {
    int heldWaits;
    double timeout;
  };
  // The last case has a timeout of 30 simulated seconds, far beyond the three frames run, so it
  // must not change the outcome.
  for (const auto c : {Case{0, 0}, Case{5, 0}, Case{40, 0}, Case{40, 30}}) {
    SCOPED_TRACE("held for " + std::to_string(c.heldWaits) + " waits, timeout " + std::to_string(c.timeout));
    WebRequest request = WebRequest::Get("https://stats.example/a");
    request.timeout = c.timeout;
    auto operation = WebRequests::send(request);
    const long long sentIn = frame();
    std::optional<long long> deliveredIn;
    operation->onCompleted([&](const WebRequestOperation&) { deliveredIn = frame(); });
    // Read before the answering thread starts, so that it answers this case's transfer; ids go on
    // counting from case to case.
    const WebTransferId id = transport->lastId();
    std::thread answerer([&] { transport->answerAfterWaits(id, c.heldWaits, WebRequestResult::response(200, "ok")); });
    // Two frames more than needed: a late delivery then shows up as a wrong frame number. A
    // request sent in frame 1 must be delivered in frame 2.
    world.advanceFrames(3);
    answerer.join();
    ASSERT_TRUE(deliveredIn);
    EXPECT_EQ(*deliveredIn, sentIn + 1);
    EXPECT_EQ(operation->result().text, "ok");
  }
}

TEST_F(NetworkLockstepTest, ATransferThatOutlivesItsTimeoutEndsAsATimeoutAtExactlySendTimePlusTimeout) {
  WebRequest request = WebRequest::Get("https://stats.example/never");
  request.timeout = 0.25;  // fifteen frames
  auto operation = WebRequests::send(request);
  const double sentAt = world.clock().now();
  std::optional<double> deliveredAt;
  operation->onCompleted([&](const WebRequestOperation&) { deliveredAt = world.clock().now(); });
  // Never answered: real time passes in the wait, simulated time only once the timeout is up.
  world.advance(1.0);
  ASSERT_TRUE(deliveredAt);
  // Fifteen frames for 0.25 s make a frame 1/60 s, about 0.0167, so this tolerance rejects an end
  // that is even one frame early or late.
  EXPECT_NEAR(*deliveredAt, sentAt + 0.25, 1e-9);
  EXPECT_EQ(operation->status(), WebRequestStatus::ConnectionError);
  EXPECT_EQ(operation->result().error, kTimedOutText);
  // The limit is kept by the frame loop, not handed to the medium.
  EXPECT_EQ(transport->timeoutGiven(transport->lastId()), 0.0);
  // One entry exactly: the transfer that timed out is cancelled at the medium, and just once.
  EXPECT_EQ(transport->cancelled(), std::vector<WebTransferId>{transport->lastId()});
}

TEST_F(NetworkLockstepTest, AHostThatDidNotResolveIsNotAskedAgainAndFailsTheSameWayInTheNextFrame) {
  const std::string unresolved = "Could not resolve host: stats.example";
  auto first = WebRequests::send(WebRequest::Post("https://stats.example/a", "x"));
  std::thread answerer(
      [&] { transport->answerAfterWaits(transport->lastId(), 0, WebRequestResult::connectionError(unresolved)); });
  world.advanceFrames(1);
  answerer.join();
  ASSERT_EQ(first->result().error, unresolved);
  const WebTransferId asked = transport->lastId();

  // Another method, another path and an explicit port (443 is the https default): the remembered
  // failure goes by the host, not by the whole address.
  auto again = WebRequests::send(WebRequest::Get("https://stats.example:443/b?c=d"));
  const long long sentIn = frame();
  std::optional<long long> deliveredIn;
  again->onCompleted([&](const WebRequestOperation&) { deliveredIn = frame(); });
  EXPECT_EQ(transport->lastId(), asked) << "the transport was not asked";
  world.advanceFrames(2);
  // An empty optional compares unequal to a number, so this also fails when nothing was delivered.
  EXPECT_EQ(deliveredIn, sentIn + 1);
  EXPECT_EQ(again->result().error, unresolved);
}

// A worker job posted from a frame, busy for a real time of its own; the frame loop records
// the first frame that sees its result.
struct PostedJob {
  // Set on the SDK thread and read by the frame loop, hence atomic; the job does not touch the
  // other two fields.
  std::atomic<bool> done{false};
  std::optional<long long> seenIn;
  bool seenInItsOwnFrame = false;
};

TEST_F(NetworkLockstepTest, AnSdkThreadJobRunsBetweenFramesAndItsResultIsSeenInTheNextFrame) {
  platform::firebase::SdkThread thread;
  PostedJob* job = nullptr;
  int busyYields = 0;
  bool postNow = false;
  long long postedIn = -1;
  world.addFrameHook(FramePhase::Physics, [&] {
    if (!postNow) return;
    postNow = false;
    postedIn = frame();
    // Both are copied: the job keeps its own pointer and count although the loop below changes the
    // variables for the next case.
    thread.post([job, busyYields] {
      for (int i = 0; i < busyYields; ++i) std::this_thread::yield();
      job->done = true;
    });
  });
  // Looks in the posting frame too, so a result that shows too early sets seenInItsOwnFrame.
  // `done` stays true in later frames, hence the check that keeps the first sighting.
  world.addFrameHook(FramePhase::Render, [&] {
    if (!job || !job->done) return;
    if (postedIn == frame()) job->seenInItsOwnFrame = true;
    if (!job->seenIn) job->seenIn = frame();
  });
  for (const int yields : {0, 1000, 20000}) {
    SCOPED_TRACE("busy for " + std::to_string(yields) + " yields");
    PostedJob posted;
    job = &posted;
    busyYields = yields;
    postNow = true;
    world.advanceFrames(4);
    ASSERT_TRUE(posted.seenIn);
    EXPECT_FALSE(posted.seenInItsOwnFrame);
    EXPECT_EQ(*posted.seenIn, postedIn + 1);
    // `posted` ends with this iteration while the hook stays registered; a null job makes the hook
    // return before it follows the pointer.
    job = nullptr;
  }
}

TEST_F(NetworkLockstepTest, AJobAsleepUntilASimulatedTimeHoldsBackOnlyItsOwnThread) {
  platform::firebase::SdkThread sleeping;
  platform::firebase::SdkThread other;
  std::atomic<double> wokeAt{-1};
  std::atomic<bool> otherDone{false};
  const long long postedIn = frame();
  sleeping.post([&] {
    // Taken when the job runs, not when it is posted. Its turn already has the time of the coming
    // frame: posted at t, with frames of 1/60 s, it wakes at t + 1/60 + 0.5.
    const double due = NetworkGate::now() + 0.5;
    ASSERT_TRUE(NetworkGate::sleepUntil(due));
    wokeAt = NetworkGate::now();
  });
  other.post([&] { otherDone = true; });
  world.advanceFrames(1);
  EXPECT_TRUE(otherDone);
  EXPECT_EQ(frame(), postedIn + 1);
  // Still the starting value, so the job is asleep, yet the frame went by and the other thread's
  // job ran.
  EXPECT_EQ(wokeAt.load(), -1.0);
  const double firstRun = world.clock().now();
  world.advance(1.0);
  EXPECT_NEAR(wokeAt.load(), firstRun + 0.5, 1e-9);
}

TEST_F(NetworkLockstepTest, TheRemoteConfigFetchOnTheSdkThreadIsSeenAtTheSameFrameHoweverLongTheServerTakes) {
  velquiz::test::LoopbackServer server;
  std::atomic<bool> entered{false};
  server.get("/values", [&](const httplib::Request&, httplib::Response& response) {
    entered = true;
    server.holdUntilReleased();
    response.set_content(R"({"rate_dialog_delay": "0"})", "application/json");
  });
  Settings::set(platform::firebase::DesktopRemoteConfig::SOURCE_SETTING, server.url("/values"));
  // Declared before the client that is built on it, so it is destroyed after it.
  platform::firebase::SdkThread thread;
  platform::firebase::DesktopRemoteConfig client(thread);
  std::atomic<bool> fetched{false};
  const long long fetchedIn = frame();
  client.FetchAsync(std::chrono::seconds(0)).ContinueWith([&](const platform::firebase::Task<>&) {
    client.ActivateAsync();
    fetched = true;
  });
  // Starts its delay once the request has reached the handler, so the reply is truly being held
  // while the frame loop waits.
  std::thread releaser([&] {
    while (!entered) std::this_thread::yield();
    // The frame loop is waiting meanwhile; however long this takes, the answer is not late.
    for (int i = 0; i < 20000; ++i) std::this_thread::yield();
    server.release();
  });
  std::optional<long long> seenIn;
  world.addFrameHook(FramePhase::Input, [&] {
    if (!seenIn && fetched) seenIn = frame();
  });
  world.advanceFrames(3);
  releaser.join();
  ASSERT_TRUE(seenIn);
  EXPECT_EQ(*seenIn, fetchedIn + 1);
  EXPECT_EQ(client.GetValue("rate_dialog_delay").StringValue(), "0");
}

TEST_F(NetworkLockstepTest, ARemoteConfigFetchThatTimesOutIsSeenAtExactlyItsTurnPlusTheTimeout) {
  velquiz::test::LoopbackServer server;
  server.get("/values", [&](const httplib::Request&, httplib::Response&) { server.holdUntilReleased(); });
  Settings::set(platform::firebase::DesktopRemoteConfig::SOURCE_SETTING, server.url("/values"));
  Settings::set(platform::firebase::DesktopRemoteConfig::TIMEOUT_SETTING, 0.2);  // twelve frames
  platform::firebase::SdkThread thread;
  platform::firebase::DesktopRemoteConfig client(thread);
  std::atomic<bool> ended{false};
  client.FetchAsync(std::chrono::seconds(0)).ContinueWith([&](const platform::firebase::Task<>&) { ended = true; });
  // The fetch runs in the SDK thread's turn before the next frame: that is its send time.
  const double sentAt = world.clock().now() + world.fixedFrameDelta();
  std::optional<double> seenAt;
  world.addFrameHook(FramePhase::Input, [&] {
    if (!seenAt && ended) seenAt = world.clock().now();
  });
  world.advance(1.0);
  // Comes before the assertion, which may leave the test early, so that the handler is not left
  // holding its request.
  server.release();
  ASSERT_TRUE(seenAt);
  // With the clock at t before the fetch, sentAt is t + 1/60 and the end must show at t + 13/60:
  // one frame to the send, then twelve of timeout.
  EXPECT_NEAR(*seenAt, sentAt + 0.2, 1e-9);
  EXPECT_EQ(client.Info().lastFetchStatus, platform::firebase::LastFetchStatus::Failure);
}

TEST_F(NetworkLockstepTest, AFileDownloadOnItsWorkerEndsBetweenFramesAndIsSeenInTheNextFrame) {
  velquiz::test::LoopbackServer server;
  server.get("/file", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(std::string(100000, 'x'), "application/octet-stream");
  });
  testing_support::TempFolder folder;
  std::atomic<bool> done{false};
  std::optional<long long> seenIn;
  world.addFrameHook(FramePhase::Input, [&] {
    if (!seenIn && done) seenIn = frame();
  });
  // Declared after `folder` and `done`, so it is destroyed before the file's folder and the flag
  // its completion sets.
  NimbKit::FileDownloader downloader;
  const long long startedIn = frame();
  downloader.DownloadFile(server.url("/file"), (folder.path() / "file").string(), {},
                          [&](const NimbKit::DownloadCompletion& completion) {
                            EXPECT_FALSE(completion.hasError()) << completion.error;
                            done = true;
                          });
  // However quick the loopback is, nothing of the download shows in the frame that started it.
  EXPECT_FALSE(downloader.DownloadCompleted());
  world.advanceFrames(2);
  ASSERT_TRUE(seenIn);
  EXPECT_EQ(*seenIn, startedIn + 1);
  EXPECT_EQ(std::filesystem::file_size(folder.path() / "file"), 100000u);
}

}  // namespace
}  // namespace engine
