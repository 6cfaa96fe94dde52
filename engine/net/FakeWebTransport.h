#pragma once

#include "engine/net/WebTransport.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

// A scripted answer: the result, delivered by the poll() that is `answerOnPoll` polls after the
// request started (1 = the first poll after start).
struct FakeWebResponse {
  WebRequestResult result;
  int answerOnPoll = 1;

  static FakeWebResponse ok(std::string body);
  // Success below 400, ProtocolError from 400 on.
  static FakeWebResponse http(long code, std::string body = {});
  static FakeWebResponse networkError(std::string error);

  FakeWebResponse& withHeader(std::string name, std::string value);
  FakeWebResponse& onPoll(int poll);
};

// A transport for unit tests: answers from a script, records every request it was given.
class FakeWebTransport final : public WebTransport {
 public:
  using Handler = std::function<FakeWebResponse(const WebRequest&)>;

  // Creates a fake and makes it the transport of WebRequests. The reference is valid until
  // WebRequests::setTransport() or WebRequests::reset() replaces it.
  static FakeWebTransport& install();

  // Every request for exactly this URL gets this answer.
  void respond(std::string url, FakeWebResponse response);
  // Answers requests whose URL has no scripted answer. Without either, a request fails as a
  // connection error on the first poll.
  void setHandler(Handler handler);

  const std::vector<WebRequest>& requests() const { return requests_; }
  const std::vector<WebTransferId>& cancelled() const { return cancelled_; }
  std::size_t activeCount() const { return active_.size(); }
  int pollCount() const { return pollCount_; }

  WebTransferId start(const WebRequest& request) override;
  std::vector<WebTransferCompletion> poll() override;
  void cancel(WebTransferId id) override;

 private:
  struct Active {
    WebTransferId id;
    int pollsLeft;
    WebRequestResult result;
  };

  std::map<std::string, FakeWebResponse> script_;
  Handler handler_;
  std::vector<WebRequest> requests_;
  std::vector<Active> active_;
  std::vector<WebTransferId> cancelled_;
  WebTransferId lastId_ = 0;
  int pollCount_ = 0;
};

}  // namespace engine
