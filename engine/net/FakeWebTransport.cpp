/*
 * Replays scripted answers in place of a network. start() settles the answer at once, from the URL
 * script first, then the handler, then a connection error, and parks it with a countdown. Each
 * poll() lowers the countdowns and hands out the results that reach zero, so a test decides by
 * counting polls when a request ends.
 */
#include "engine/net/FakeWebTransport.h"

#include "engine/net/WebRequests.h"

#include <algorithm>
#include <memory>

namespace engine {

FakeWebResponse FakeWebResponse::ok(std::string body) { return http(200, std::move(body)); }

FakeWebResponse FakeWebResponse::http(long code, std::string body) {
  FakeWebResponse response;
  response.result = WebRequestResult::response(code, std::move(body));
  return response;
}

FakeWebResponse FakeWebResponse::networkError(std::string error) {
  FakeWebResponse response;
  response.result = WebRequestResult::connectionError(std::move(error));
  return response;
}

FakeWebResponse& FakeWebResponse::withHeader(std::string name, std::string value) {
  result.headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

FakeWebResponse& FakeWebResponse::onPoll(int poll) {
  answerOnPoll = poll;
  return *this;
}

FakeWebTransport& FakeWebTransport::install() {
  auto fake = std::make_unique<FakeWebTransport>();
  // Taken before the move: WebRequests owns the fake afterwards and `fake` is null.
  FakeWebTransport& ref = *fake;
  WebRequests::setTransport(std::move(fake));
  return ref;
}

void FakeWebTransport::respond(std::string url, FakeWebResponse response) {
  script_.insert_or_assign(std::move(url), std::move(response));
}

void FakeWebTransport::setHandler(Handler handler) { handler_ = std::move(handler); }

WebTransferId FakeWebTransport::start(const WebRequest& request) {
  requests_.push_back(request);
  FakeWebResponse response;
  // The scripted answer is copied, so it serves repeated requests, and a later respond() does not
  // change a request already started.
  if (const auto it = script_.find(request.url); it != script_.end())
    response = it->second;
  else if (handler_)
    response = handler_(request);
  else
    response = FakeWebResponse::networkError("No answer scripted for " + request.url);
  const WebTransferId id = ++lastId_;
  // At least 1: with onPoll(0) the countdown would go from 0 to -1, and poll() would drop the
  // transfer without reporting it.
  active_.push_back({id, std::max(1, response.answerOnPoll), std::move(response.result)});
  return id;
}

std::vector<WebTransferCompletion> FakeWebTransport::poll() {
  ++pollCount_;
  std::vector<WebTransferCompletion> done;
  for (auto& transfer : active_)
    if (--transfer.pollsLeft == 0) done.push_back({transfer.id, std::move(transfer.result)});
  std::erase_if(active_, [](const Active& a) { return a.pollsLeft <= 0; });
  return done;
}

void FakeWebTransport::cancel(WebTransferId id) {
  const auto count = std::erase_if(active_, [id](const Active& a) { return a.id == id; });
  // An unknown or already delivered id is not recorded.
  if (count > 0) cancelled_.push_back(id);
}

}  // namespace engine
