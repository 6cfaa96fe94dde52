#pragma once

#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestResult.h"
#include "engine/net/WebTransport.h"

#include <functional>
#include <vector>

namespace engine {

class WebRequests;

// One request in flight, as handed out by WebRequests::send(). Main thread only.
// The caller may drop its handle at any time: the transfer still runs to its end, its
// completion callbacks still run, and WebRequests then lets the operation go.
class WebRequestOperation {
 public:
  using Callback = std::function<void(const WebRequestOperation&)>;

  // Only WebRequests creates operations.
  class Key {
    Key() = default;
    friend class WebRequests;
  };
  WebRequestOperation(Key, WebRequest request, WebTransferId id);

  const WebRequest& request() const { return request_; }
  bool isDone() const { return result_.isDone(); }
  WebRequestStatus status() const { return result_.status; }
  // Status InProgress until done.
  const WebRequestResult& result() const { return result_; }

  // Runs once when the transfer ends, inside WebRequests::poll(); at once if already done.
  void onCompleted(Callback callback);

  // Stops the transfer now: the operation ends as a connection error "Request aborted" and its
  // callbacks do not run. Does nothing once done.
  void abort();

 private:
  friend class WebRequests;
  void finish(WebRequestResult result);
  void runCallbacks();

  WebRequest request_;
  WebTransferId id_;
  WebRequestResult result_;
  std::vector<Callback> callbacks_;
};

}  // namespace engine
