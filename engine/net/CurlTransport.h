#pragma once

#include "engine/net/CurlHandles.h"
#include "engine/net/WebTransport.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

// The real transport: every request is an easy handle on one curl multi handle, advanced by
// poll() without blocking. TLS peers and host names are verified; redirects are followed.
class CurlTransport final : public WebTransport {
 public:
  CurlTransport();
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  WebTransferId start(const WebRequest& request) override;
  std::vector<WebTransferCompletion> poll() override;
  void cancel(WebTransferId id) override;
  bool awaitActivity(std::chrono::milliseconds timeout) override {
    waitForActivity(timeout);
    return true;
  }

  // Blocks for at most `timeout` until some transfer can make progress. For test loops and
  // command-line tools only: the frame loop just calls poll().
  void waitForActivity(std::chrono::milliseconds timeout);

  std::size_t activeCount() const { return transfers_.size(); }

 private:
  struct Transfer;

  CurlMultiPtr multi_;
  std::unordered_map<WebTransferId, std::unique_ptr<Transfer>> transfers_;
  // Requests that could not even be handed to curl; reported by the next poll().
  std::vector<WebTransferCompletion> failedStarts_;
  WebTransferId lastId_ = 0;
};

}  // namespace engine
