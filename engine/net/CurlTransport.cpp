/*
 * Runs many HTTP transfers at once on one curl multi handle, without threads of its own. start
 * configures a Transfer and hands it to curl, poll moves the transfers forward and collects those
 * that ended, and waitForActivity lets a caller sleep between polls. A start that fails is queued
 * and reported by the next poll, so callers learn of failures in the same way as of results.
 * Nothing here takes a lock, so calls on one transport must not overlap.
 */
#include "engine/net/CurlTransport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/net/ResponseLimit.h"

namespace engine {

// Everything one request needs while it runs. curl keeps raw pointers to this object and its error
// buffer, so it lives on the heap and must not move until its handle is removed.
struct CurlTransport::Transfer {
  WebTransferId id = 0;
  CurlEasyPtr easy;
  CurlSlistPtr requestHeaders;
  CappedBody body;
  WebHeaders headers;
  std::string statusLine;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // Called once per header line of every response, redirects and interim answers included;
  // only the final response's fields are kept.
  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& self = *static_cast<Transfer*>(user);
    readHeaderLine(std::string_view(data, size * count), self.headers, self.statusLine);
    // Returning any other count would make curl abort the transfer.
    return size * count;
  }
};

CurlTransport::CurlTransport() {
  ensureCurlGlobalInit();
  multi_.reset(curl_multi_init());
}

CurlTransport::~CurlTransport() {
  // An easy handle must leave the multi handle before it is cleaned up, and clearing the map
  // cleans up the easy handles.
  for (auto& [id, transfer] : transfers_) curl_multi_remove_handle(multi_.get(), transfer->easy.get());
  transfers_.clear();
}

WebTransferId CurlTransport::start(const WebRequest& request) {
  const WebTransferId id = ++lastId_;
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->easy = makeCurlEasy();
  if (!multi_ || !transfer->easy) {
    failedStarts_.push_back({id, WebRequestResult::connectionError("Could not create a transfer")});
    return id;
  }
  CURL* easy = transfer->easy.get();
  setTransferBasics(easy, request.url, transfer->errorBuffer, 32L);
  transfer->body.attach(easy);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  if (request.timeout > 0) {
    // curl reads 0 as no limit, so a tiny timeout such as 0.0001 s, which rounds to 0 ms, is
    // raised to 1 ms.
    const auto ms = std::max(1L, static_cast<long>(std::lround(request.timeout * 1000.0)));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
  }
  if (request.method == WebRequestMethod::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // The size must be set before the body: COPYPOSTFIELDS then copies that many bytes instead of
    // stopping at the first zero byte. Because of the copy, the request need not outlive this
    // call.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.data());
  }

  // A bare "Name:" would tell curl to leave a field out, which is what the "Expect:" line below
  // relies on.
  for (const auto& [name, value] : request.headers) {
    // "Name;" is curl's way of sending a field with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    appendCurlHeader(transfer->requestHeaders, line.c_str());
  }
  // A Content-Type among the caller's own headers wins over the contentType member.
  if (!request.contentType.empty() && !findHeader(request.headers, "Content-Type"))
    appendCurlHeader(transfer->requestHeaders, ("Content-Type: " + request.contentType).c_str());
  // Without this curl waits for a "100 Continue" before sending larger bodies.
  if (!findHeader(request.headers, "Expect")) appendCurlHeader(transfer->requestHeaders, "Expect:");
  // curl does not copy this list; the Transfer owns it until the transfer is gone.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->requestHeaders.get());

  if (curl_multi_add_handle(multi_.get(), easy) != CURLM_OK) {
    failedStarts_.push_back({id, WebRequestResult::connectionError("Could not start the transfer")});
    return id;
  }
  // Only the owning pointer moves, so the addresses given to curl stay valid. No data flows until
  // poll runs.
  transfers_.emplace(id, std::move(transfer));
  return id;
}

std::vector<WebTransferCompletion> CurlTransport::poll() {
  std::vector<WebTransferCompletion> done = std::move(failedStarts_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  failedStarts_.clear();
  if (transfers_.empty()) return done;

  int running = 0;
  curl_multi_perform(multi_.get(), &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    // Copied out now because the message is no longer valid once its handle is removed from the
    // multi handle.
    const CURLcode code = message->data.result;
    char* raw = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
    auto& transfer = *reinterpret_cast<Transfer*>(raw);
    long responseCode = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode);

    WebRequestResult result;
    if (code != CURLE_OK) {
      result = WebRequestResult::connectionError(transfer.body.failureText(code, transfer.errorBuffer));
      // A transfer can fail after the status arrived, so the code is kept; it is 0 when no
      // response came.
      result.responseCode = responseCode;
    } else {
      result = WebRequestResult::response(responseCode, std::move(transfer.body.bytes), std::move(transfer.headers),
                                          transfer.statusLine);
    }
    // Erasing destroys the Transfer, so its id is copied first and the result has already taken
    // what it needs.
    const WebTransferId id = transfer.id;
    curl_multi_remove_handle(multi_.get(), easy);
    transfers_.erase(id);
    done.push_back({id, std::move(result)});
  }
  return done;
}

void CurlTransport::cancel(WebTransferId id) {
  // A failed start that was not yet polled is dropped too, so no completion follows for this id.
  // An unknown or finished id does nothing.
  std::erase_if(failedStarts_, [id](const WebTransferCompletion& c) { return c.id == id; });
  const auto it = transfers_.find(id);
  if (it == transfers_.end()) return;
  curl_multi_remove_handle(multi_.get(), it->second->easy.get());
  transfers_.erase(it);
}

void CurlTransport::waitForActivity(std::chrono::milliseconds timeout) {
  // With a failure waiting, poll has something to deliver at once; with no transfers, curl would
  // just sleep through the whole timeout.
  if (!failedStarts_.empty() || transfers_.empty()) return;
  int ready = 0;
  // This only waits; the data is handled by the next poll.
  curl_multi_poll(multi_.get(), nullptr, 0, static_cast<int>(timeout.count()), &ready);
}

}  // namespace engine
