#pragma once

#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestResult.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace engine {

using WebTransferId = std::uint64_t;

struct WebTransferCompletion {
  WebTransferId id = 0;
  WebRequestResult result;
};

// Carries requests over some medium without blocking the caller: start() hands a request over,
// poll() advances every transfer and returns those that ended since the previous poll().
class WebTransport {
 public:
  virtual ~WebTransport() = default;

  virtual WebTransferId start(const WebRequest& request) = 0;
  virtual std::vector<WebTransferCompletion> poll() = 0;
  // Drops a transfer that has not ended yet; it will not be reported.
  virtual void cancel(WebTransferId id) = 0;
  // Blocks for at most `timeout` until some transfer may have progressed; false when this
  // transport cannot wait (it has nothing that progresses on its own).
  virtual bool awaitActivity(std::chrono::milliseconds /*timeout*/) { return false; }
};

}  // namespace engine
