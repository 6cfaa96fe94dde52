/*
 * Runs one curl GET to its end on the calling thread and folds the outcome into an HttpGetResult.
 * A stack object holds both the body being collected and the abort check, and has to outlive
 * curl_easy_perform, whose progress callback reaches it through a raw pointer. Transport failures
 * and statuses from 400 up both leave `ok` false, but only the latter carry a status and body.
 */
#include "platform/firebase/BlockingHttpGet.h"

#include <algorithm>
#include <cmath>

#include "engine/net/CurlHandles.h"
#include "engine/net/NetworkGate.h"
#include "engine/net/ResponseLimit.h"

namespace platform::firebase {
namespace {

struct Transfer {
  engine::CappedBody body;
  std::function<bool()> shouldAbort;
  static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& abort = static_cast<Transfer*>(user)->shouldAbort;
    // A non-zero return makes curl break off the transfer; an empty function never aborts.
    return abort && abort() ? 1 : 0;
  }
};

}  // namespace

HttpGetResult BlockingHttpGet(const std::string& url, double timeoutSeconds, std::function<bool()> shouldAbort) {
  HttpGetResult result;
  engine::ensureCurlGlobalInit();
  auto easy = engine::makeCurlEasy();
  if (!easy) {
    result.error = "Could not create a transfer";
    return result;
  }
  Transfer transfer{{}, std::move(shouldAbort)};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* handle = easy.get();
  engine::setTransferBasics(handle, url, errorBuffer);
  transfer.body.attach(handle);
  // curl calls the progress function only with NOPROGRESS off; otherwise shouldAbort would never
  // be asked.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  if (timeoutSeconds > 0) {
    // To curl 0 means no limit, so 0.0002 s, which rounds to 0 ms, is raised to 1 ms.
    const auto ms = std::max(1L, static_cast<long>(std::lround(timeoutSeconds * 1000.0)));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, ms);
  }

  // Headless, this runs in the SDK thread's turn between frames: a timeout then lands on the
  // frame clock at send time + timeout, however long the transfer really took.
  const double sentAt = engine::NetworkGate::now();
  const CURLcode code = curl_easy_perform(handle);
  if (code != CURLE_OK) {
    result.error = transfer.body.failureText(code, errorBuffer);
    if (code == CURLE_OPERATION_TIMEDOUT) engine::NetworkGate::sleepUntil(sentAt + timeoutSeconds);
    return result;
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
  result.body = std::move(transfer.body.bytes);
  result.ok = result.status < 400;
  if (!result.ok) result.error = "HTTP status " + std::to_string(result.status);
  return result;
}

}  // namespace platform::firebase
