/*
 * Checks WebRequests and its operations against a scripted transport, so no network is involved
 * and a poll() stands for a frame. A test scripts an answer for a URL, sends a request and calls
 * WebRequests::poll() until the answer's turn comes; that poll finishes the operation and runs its
 * callback. The transport in use is static state, so the fixture installs a new fake for each test
 * and resets WebRequests afterwards.
 */
#include "engine/net/FakeWebTransport.h"
#include "engine/net/WebRequests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {
namespace {

constexpr const char* kUrl = "https://stats.example/progress?game_id=a";

class WebRequestsTest : public ::testing::Test {
 protected:
  void TearDown() override { WebRequests::reset(); }

  // Installed while the fixture is being built, so it is in place before the test body sends
  // anything. The reference must not be used after another transport has been installed.
  FakeWebTransport& fake = FakeWebTransport::install();
};

TEST_F(WebRequestsTest, StaysInProgressUntilTheAnsweringPoll) {
  // onPoll(3) holds the answer until the third poll, so the two polls in the loop must leave the
  // operation pending.
  fake.respond(kUrl, FakeWebResponse::ok("{\"isValidUser\":true}").withHeader("X-Served-By", "edge").onPoll(3));
  auto operation = WebRequests::send(WebRequest::Get(kUrl));

  for (int frame = 1; frame <= 2; ++frame) {
    WebRequests::poll();
    EXPECT_FALSE(operation->isDone()) << "frame " << frame;
    EXPECT_EQ(operation->status(), WebRequestStatus::InProgress);
    EXPECT_EQ(WebRequests::pendingCount(), 1u);
  }
  WebRequests::poll();
  ASSERT_TRUE(operation->isDone());
  EXPECT_EQ(operation->status(), WebRequestStatus::Success);
  EXPECT_EQ(operation->result().responseCode, 200);
  EXPECT_EQ(operation->result().text, "{\"isValidUser\":true}");
  EXPECT_EQ(operation->result().header("x-served-by"), "edge");
  EXPECT_TRUE(operation->result().error.empty());
  EXPECT_EQ(WebRequests::pendingCount(), 0u);
}

TEST_F(WebRequestsTest, TellsHttpErrorsFromNetworkErrors) {
  struct Case {
    FakeWebResponse response;
    WebRequestStatus status;
    long code;
    std::string text;
  };
  // 399 still counts as success while 404 and 503 are protocol errors. A network error has no HTTP
  // answer, so its code is 0 and its text empty.
  const Case cases[] = {
      {FakeWebResponse::http(404, "missing"), WebRequestStatus::ProtocolError, 404, "missing"},
      {FakeWebResponse::http(503), WebRequestStatus::ProtocolError, 503, ""},
      {FakeWebResponse::http(399, "odd but fine"), WebRequestStatus::Success, 399, "odd but fine"},
      {FakeWebResponse::networkError("Could not resolve host: stats.example"), WebRequestStatus::ConnectionError, 0,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.status) + std::string(" ") + std::to_string(c.code));
    fake.respond(kUrl, c.response);
    auto operation = WebRequests::send(WebRequest::Get(kUrl));
    WebRequests::poll();
    ASSERT_TRUE(operation->isDone());
    EXPECT_EQ(operation->status(), c.status);
    EXPECT_EQ(operation->result().responseCode, c.code);
    EXPECT_EQ(operation->result().text, c.text);
    // An error text is present exactly when the result is an error, so callers can go by either.
    EXPECT_EQ(operation->result().isError(), !operation->result().error.empty());
  }
  EXPECT_EQ(WebRequests::pendingCount(), 0u);
}

TEST_F(WebRequestsTest, RecordsMethodUrlHeadersAndBody) {
  fake.respond(kUrl, FakeWebResponse::ok(""));
  auto request = WebRequest::Post(kUrl, "{\"a\":1}", "application/json");
  // Header names are compared without regard to case, so "VD" replaces the value and the spelling
  // of "vd" in its place. Two headers remain, not three.
  request.setHeader("vd", "true").setHeader("VD", "false").setHeader("X-Other", "1");
  request.timeout = 10;
  // No poll follows, since the fake records a request as soon as it is sent.
  WebRequests::send(request);
  WebRequests::send(WebRequest::Get("https://other.example/"));

  ASSERT_EQ(fake.requests().size(), 2u);
  const auto& sent = fake.requests()[0];
  EXPECT_EQ(sent.method, WebRequestMethod::Post);
  EXPECT_EQ(sent.url, kUrl);
  EXPECT_EQ(sent.body, "{\"a\":1}");
  EXPECT_EQ(sent.contentType, "application/json");
  EXPECT_EQ(sent.timeout, 10);
  EXPECT_EQ(sent.headers, (WebHeaders{{"VD", "false"}, {"X-Other", "1"}}));
  EXPECT_EQ(fake.requests()[1].method, WebRequestMethod::Get);
  EXPECT_TRUE(fake.requests()[1].body.empty());
}

TEST_F(WebRequestsTest, AbandonedOperationStillCompletesRunsItsCallbackAndIsReleased) {
  fake.respond(kUrl, FakeWebResponse::http(500, "down").onPoll(2));
  std::weak_ptr<WebRequestOperation> watch;
  int calls = 0;
  WebRequestStatus seen = WebRequestStatus::InProgress;
  {
    // This is the test's only owning pointer. When the block ends, nothing but the manager can
    // keep the operation alive.
    auto operation = WebRequests::send(WebRequest::Get(kUrl));
    operation->onCompleted([&](const WebRequestOperation& done) {
      ++calls;
      seen = done.status();
    });
    watch = operation;
  }
  WebRequests::poll();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(watch.expired()) << "the manager keeps a request in flight alive";
  WebRequests::poll();
  // The answer came on the second poll. This extra one shows that the callback does not run again.
  WebRequests::poll();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, WebRequestStatus::ProtocolError);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(WebRequests::pendingCount(), 0u);
}

TEST_F(WebRequestsTest, CallbackMaySendTheNextRequest) {
  fake.respond(kUrl, FakeWebResponse::ok("first"));
  fake.respond("https://stats.example/second", FakeWebResponse::ok("second"));
  std::shared_ptr<WebRequestOperation> second;
  auto first = WebRequests::send(WebRequest::Get(kUrl));
  // The callback sends while poll() is still delivering completions. The new request has to wait
  // for the next poll, so it is not done when the first one returns.
  first->onCompleted(
      [&](const WebRequestOperation&) { second = WebRequests::send(WebRequest::Get("https://stats.example/second")); });
  WebRequests::poll();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->isDone());
  WebRequests::poll();
  EXPECT_EQ(second->result().text, "second");
}

TEST_F(WebRequestsTest, CallbackAddedAfterCompletionRunsAtOnce) {
  fake.respond(kUrl, FakeWebResponse::ok("done"));
  auto operation = WebRequests::send(WebRequest::Get(kUrl));
  WebRequests::poll();
  std::string text;
  // No poll follows, so the callback has to run inside onCompleted itself.
  operation->onCompleted([&](const WebRequestOperation& done) { text = done.result().text; });
  EXPECT_EQ(text, "done");
}

TEST_F(WebRequestsTest, AbortCancelsTheTransferWithoutCallbacks) {
  fake.respond(kUrl, FakeWebResponse::ok("late").onPoll(5));
  auto operation = WebRequests::send(WebRequest::Get(kUrl));
  bool called = false;
  operation->onCompleted([&](const WebRequestOperation&) { called = true; });

  // Takes effect before any poll: the operation gets its error, the transport is told to cancel,
  // and nothing stays pending.
  operation->abort();
  EXPECT_EQ(operation->status(), WebRequestStatus::ConnectionError);
  EXPECT_EQ(operation->result().error, "Request aborted");
  EXPECT_EQ(fake.cancelled().size(), 1u);
  EXPECT_EQ(WebRequests::pendingCount(), 0u);
  // The scripted answer was due on the fifth poll. Six polls go past that point and must neither
  // run the callback nor change the result.
  for (int i = 0; i < 6; ++i) WebRequests::poll();
  EXPECT_FALSE(called);
  EXPECT_EQ(operation->result().error, "Request aborted");
}

TEST_F(WebRequestsTest, ReplacingTheTransportAbortsRequestsInFlight) {
  fake.respond(kUrl, FakeWebResponse::ok("never").onPoll(2));
  auto operation = WebRequests::send(WebRequest::Get(kUrl));
  WebRequests::poll();

  // The request has had one of its two polls when its transport is replaced. It ends as an error
  // right away and is not sent again through the new transport.
  FakeWebTransport& next = FakeWebTransport::install();
  EXPECT_EQ(operation->status(), WebRequestStatus::ConnectionError);
  EXPECT_EQ(WebRequests::pendingCount(), 0u);
  WebRequests::poll();
  EXPECT_EQ(operation->result().text, "");
  EXPECT_TRUE(next.requests().empty());
}

TEST_F(WebRequestsTest, UnscriptedUrlsGoToTheHandlerOrFail) {
  // The answer is settled when a request is sent. This one finds neither a script nor a handler,
  // and the handler set on the next line does not rescue it.
  auto unanswered = WebRequests::send(WebRequest::Get("https://nowhere.example/"));
  fake.setHandler([](const WebRequest& request) { return FakeWebResponse::ok("echo " + request.url); });
  auto handled = WebRequests::send(WebRequest::Get("https://any.example/x"));
  WebRequests::poll();
  EXPECT_EQ(unanswered->status(), WebRequestStatus::ConnectionError);
  EXPECT_EQ(handled->result().text, "echo https://any.example/x");
}

}  // namespace
}  // namespace engine
