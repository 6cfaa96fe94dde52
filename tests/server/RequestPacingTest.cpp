/*
 * Checks how a frame loop may wait for network traffic. awaitCompletions blocks for at most its
 * budget while requests are in flight, and poll is what completes an operation and runs its
 * callbacks. A fault on a local server holds an answer back, so the tests can tell the two steps
 * apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/server/VelquizServer.h"
#include "engine/net/WebRequests.h"
#include "engine/settings/Settings.h"
#include "support/HeadlessWorld.h"

namespace {

using velquiz_server::Endpoint;
using velquiz_server::Fault;

class RequestPacingTest : public testing::Test {
 protected:
  RequestPacingTest() {
    velquiz_server::ServerOptions options;
    options.dataDir = folder.path();
    std::string error;
    server = velquiz_server::VelquizServer::start(options, error);
    if (!server) throw std::runtime_error(error);
    // Lets the requests trust the certificate of the server just started.
    engine::Settings::set("caFile", server->certificates().caCertificate.string());
  }
  ~RequestPacingTest() override {
    // Requests are dropped first, while the server is still there: the members are destroyed after
    // this body.
    engine::WebRequests::reset();
    engine::Settings::reset();
  }
  testing_support::TempFolder folder;
  std::unique_ptr<velquiz_server::VelquizServer> server;
};

TEST_F(RequestPacingTest, WaitingEndsAtTheBudgetAndWhatEndedIsCompletedByTheNextPoll) {
  server->setFault(Endpoint::Vpn, {Fault::Kind::Slow, 600});
  auto operation =
      engine::WebRequests::send(engine::WebRequest::Get(server->baseUrl(Endpoint::Vpn) + "/c/s?gaid=a&package=p"));
  int callbacks = 0;
  operation->onCompleted([&](const engine::WebRequestOperation&) { ++callbacks; });
  // A held answer: the wait gives up after its budget.
  engine::WebRequests::awaitCompletions(0.02);
  engine::WebRequests::poll();
  EXPECT_FALSE(operation->isDone());

  while (server->inFlight() == 0) engine::WebRequests::awaitCompletions(0.01);
  // The request has reached the server by now, so clearing the fault has to release an answer
  // already being held.
  server->setFault(Endpoint::Vpn, {});
  while (operation->isDone() == false) {
    // The budget is an upper limit; the wait can end sooner when the answer arrives.
    engine::WebRequests::awaitCompletions(5.0);
    // Seen while waiting, but completed (and its callbacks run) only inside poll().
    EXPECT_EQ(callbacks, 0);
    engine::WebRequests::poll();
  }
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(operation->result().text, R"({"isValidUser":true})");
}

TEST_F(RequestPacingTest, NothingInFlightMeansNoWait) {
  // Would block for a minute if it waited; returns at once.
  engine::WebRequests::awaitCompletions(60.0);
  EXPECT_EQ(engine::WebRequests::pendingCount(), 0u);
}

}  // namespace
