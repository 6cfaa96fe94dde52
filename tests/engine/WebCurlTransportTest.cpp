#include "engine/net/CurlHandles.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/ResponseLimit.h"
#include "engine/net/WebRequests.h"
#include "engine/settings/Settings.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine {
namespace {

using velquiz::test::LoopbackServer;
using namespace std::chrono_literals;

// Generous: at 10 ms per idle wait this is a minute, far beyond any loopback answer.
constexpr int kMaxIterations = 6000;

class WebCurlTransportTest : public ::testing::Test {
 protected:
  // Polls until the transfer ends; empty if it never did within the iteration cap.
  std::optional<WebRequestResult> waitFor(WebTransferId id) {
    for (int i = 0; i < kMaxIterations; ++i) {
      // A completion with another id is dropped here, so a transfer whose result matters must not
      // be running while another one is waited for.
      for (auto& completion : transport.poll())
        if (completion.id == id) return std::move(completion.result);
      transport.waitForActivity(10ms);
    }
    return std::nullopt;
  }

  // If the transfer never ends, this records a failure and returns a default result, so the test
  // goes on to its own checks instead of reading an empty optional.
  WebRequestResult run(const WebRequest& request) {
    auto result = waitFor(transport.start(request));
    EXPECT_TRUE(result.has_value()) << "transfer never ended: " << request.url;
    return result.value_or(WebRequestResult{});
  }

  LoopbackServer server;  // declared first: outlives the transport's connections
  CurlTransport transport;
};

TEST_F(WebCurlTransportTest, GetReturnsBodyCodeAndHeaders) {
  server.get("/hello", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("X-Reply", "yes");
    response.set_content("hi there", "text/plain");
  });
  const auto result = run(WebRequest::Get(server.url("/hello")));
  EXPECT_EQ(result.status, WebRequestStatus::Success);
  EXPECT_EQ(result.responseCode, 200);
  EXPECT_EQ(result.text, "hi there");
  // The handler set "X-Reply"; asking for it in lower case shows that header names are matched
  // without regard to case.
  EXPECT_EQ(result.header("x-reply"), "yes");
  EXPECT_EQ(result.header("Content-Type"), "text/plain");
  EXPECT_TRUE(result.error.empty());
  EXPECT_EQ(transport.activeCount(), 0u);
}

TEST_F(WebCurlTransportTest, FollowsRedirectsAndKeepsTheFinalHeaders) {
  server.get("/old", [&](const httplib::Request&, httplib::Response& response) {
    // Only the first hop carries this header, so its absence from the result shows that the fields
    // of the redirect were dropped.
    response.set_header("X-Hop", "old");
    response.set_redirect(server.url("/new"));
  });
  server.get("/new",
             [](const httplib::Request&, httplib::Response& response) { response.set_content("moved", "text/plain"); });
  const auto result = run(WebRequest::Get(server.url("/old")));
  EXPECT_EQ(result.status, WebRequestStatus::Success);
  EXPECT_EQ(result.text, "moved");
  EXPECT_FALSE(result.header("X-Hop").has_value());
}

TEST_F(WebCurlTransportTest, PostSendsBodyContentTypeAndHeaders) {
  // Shared with the handler, which the server (outliving this test's body) keeps.
  struct Seen {
    std::mutex mutex;
    std::string body, contentType, vd;
  };
  const auto seen = std::make_shared<Seen>();
  server.post("/submit", [seen](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(seen->mutex);
    seen->body = request.body;
    seen->contentType = request.get_header_value("Content-Type");
    seen->vd = request.get_header_value("vd");
    response.status = 201;
    response.set_content("created", "text/plain");
  });
  // Large enough that curl would otherwise wait for "100 Continue".
  const std::string payload = std::string("{\"score\":15,\"pad\":\"").append(4000, 'x').append("\"}");
  auto request = WebRequest::Post(server.url("/submit"), payload, "application/json");
  request.setHeader("vd", "true");

  const auto result = run(request);
  EXPECT_EQ(result.status, WebRequestStatus::Success);
  EXPECT_EQ(result.responseCode, 201);
  EXPECT_EQ(result.text, "created");
  std::lock_guard lock(seen->mutex);
  EXPECT_EQ(seen->body, payload);
  EXPECT_EQ(seen->contentType, "application/json");
  EXPECT_EQ(seen->vd, "true");
}

TEST_F(WebCurlTransportTest, ErrorStatusIsAProtocolErrorWithItsBody) {
  // This test registers no handler for the path, so the answer is a 404. Its body must reach the
  // caller beside the error text, which is the status line.
  const auto result = run(WebRequest::Get(server.url("/nothing-here")));
  EXPECT_EQ(result.status, WebRequestStatus::ProtocolError);
  EXPECT_EQ(result.responseCode, 404);
  EXPECT_EQ(result.error, "HTTP/1.1 404 Not Found");
  EXPECT_EQ(result.text, "Not Found");
}

TEST_F(WebCurlTransportTest, ClosedPortIsAConnectionError) {
  std::string url;
  {
    // The inner server lives just long enough to give a URL with a real port. Once it is destroyed
    // nothing answers there, and with no HTTP response the code stays 0.
    LoopbackServer gone;
    url = gone.url("/");
  }
  const auto result = run(WebRequest::Get(url));
  EXPECT_EQ(result.status, WebRequestStatus::ConnectionError);
  EXPECT_EQ(result.responseCode, 0);
  EXPECT_FALSE(result.error.empty());
}

TEST_F(WebCurlTransportTest, TimeoutIsAConnectionError) {
  server.get("/slow", [&](const httplib::Request&, httplib::Response& response) {
    // Holds the answer back until release() below, so the 0.2 second limit ends the transfer and
    // not the response.
    server.holdUntilReleased();
    response.set_content("too late", "text/plain");
  });
  auto request = WebRequest::Get(server.url("/slow"));
  request.timeout = 0.2;
  const auto result = run(request);
  EXPECT_EQ(result.status, WebRequestStatus::ConnectionError);
  EXPECT_NE(result.error.find("timed out"), std::string::npos) << result.error;
  server.release();
}

TEST_F(WebCurlTransportTest, ASlowTransferDoesNotHoldBackOthersAndCanBeCancelled) {
  server.get("/slow", [&](const httplib::Request&, httplib::Response&) { server.holdUntilReleased(); });
  server.get("/fast",
             [](const httplib::Request&, httplib::Response& response) { response.set_content("fast", "text/plain"); });
  const auto slow = transport.start(WebRequest::Get(server.url("/slow")));
  const auto fast = run(WebRequest::Get(server.url("/fast")));
  EXPECT_EQ(fast.text, "fast");
  // run() came back while "/slow" was still held, so exactly that transfer remains active.
  // cancel() must then remove it at once, without a poll in between.
  EXPECT_EQ(transport.activeCount(), 1u);

  transport.cancel(slow);
  EXPECT_EQ(transport.activeCount(), 0u);
  server.release();
  // Polls on after the held handler has been let go: a cancelled transfer must not turn up later
  // as a completion.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(transport.poll().empty());
}

TEST_F(WebCurlTransportTest, UnusableUrlIsAConnectionError) {
  // Even a URL that cannot be requested has to end as an ordinary completion from poll(), because
  // run() waits for one.
  const auto result = run(WebRequest::Get("notaprotocol://x"));
  EXPECT_EQ(result.status, WebRequestStatus::ConnectionError);
  EXPECT_FALSE(result.error.empty());
}

TEST_F(WebCurlTransportTest, WebRequestsRunCallbacksOnThePollingThread) {
  server.get("/ping",
             [](const httplib::Request&, httplib::Response& response) { response.set_content("pong", "text/plain"); });
  auto owned = std::make_unique<CurlTransport>();
  // setTransport takes over the ownership, so this reference is kept for waiting on the transport.
  // It may be used only while WebRequests still holds it.
  CurlTransport& curl = *owned;
  WebRequests::setTransport(std::move(owned));

  std::thread::id callbackThread;
  auto operation = WebRequests::send(WebRequest::Get(server.url("/ping")));
  operation->onCompleted([&](const WebRequestOperation&) { callbackThread = std::this_thread::get_id(); });
  for (int i = 0; i < kMaxIterations && !operation->isDone(); ++i) {
    WebRequests::poll();
    // Checking again after the poll avoids one more wait once the request has finished.
    if (!operation->isDone()) curl.waitForActivity(10ms);
  }
  EXPECT_EQ(operation->result().text, "pong");
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
  WebRequests::reset();
}

TEST_F(WebCurlTransportTest, AnAnswerBeyondTheLimitFailsWhetherItsLengthIsDeclaredOrNot) {
  Settings::set(kMaxResponseBytesSetting, 100);
  // The handlers and the chunk provider own what they send: the server thread may still be
  // writing after the client gave up and this test has returned.
  const std::string big(1000, 'x');
  server.get("/declared",
             [big](const httplib::Request&, httplib::Response& response) { response.set_content(big, "text/plain"); });
  server.get("/chunked", [big](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/plain", [big](std::size_t, httplib::DataSink& sink) {
      for (int i = 0; i < 10; ++i) sink.write(big.data(), 100);
      sink.done();
      return true;
    });
  });
  server.get("/small", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(std::string(100, 'y'), "text/plain");
  });
  for (const char* path : {"/declared", "/chunked"}) {
    const auto result = run(WebRequest::Get(server.url(path)));
    EXPECT_EQ(result.status, WebRequestStatus::ConnectionError) << path;
    EXPECT_EQ(result.error, "The response is larger than 100 bytes (webMaxResponseBytes)") << path;
    EXPECT_TRUE(result.text.empty()) << path;
  }
  EXPECT_EQ(run(WebRequest::Get(server.url("/small"))).text, std::string(100, 'y'));
  Settings::reset();
  EXPECT_EQ(MaxResponseBytes(), kDefaultMaxResponseBytes);
}

TEST_F(WebCurlTransportTest, RedirectsGoToHttpOrHttpsOnlyAndNeverDownFromHttps) {
  // An https address, in whatever case its scheme is written, may redirect only to https. One with
  // http or with no scheme may go to either.
  for (const auto& [url, allowed] :
       std::vector<std::pair<std::string, std::string>>{{"https://example.com/x", "https"},
                                                        {"HTTPS://example.com/x", "https"},
                                                        {"http://example.com/x", "http,https"},
                                                        {"example.com/x", "http,https"}})
    EXPECT_EQ(RedirectProtocolsFor(url), allowed) << url;

  // The redirect names a protocol outside the allowed two, so the transfer must end as a
  // connection error without a body.
  server.get("/elsewhere", [&](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("ftp://127.0.0.1:" + std::to_string(server.port()) + "/file");
  });
  const auto result = run(WebRequest::Get(server.url("/elsewhere")));
  EXPECT_EQ(result.status, WebRequestStatus::ConnectionError);
  EXPECT_TRUE(result.text.empty());
}

}  // namespace
}  // namespace engine
