#include "platform/firebase/BlockingHttpGet.h"

#include <algorithm>
#include <cmath>

#include "engine/net/CurlHandles.h"

namespace platform::firebase {
namespace {

struct Transfer {
  std::string body;
  std::function<bool()> shouldAbort;

  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<Transfer*>(user)->body.append(data, size * count);
    return size * count;
  }
  static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& abort = static_cast<Transfer*>(user)->shouldAbort;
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
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  if (timeoutSeconds > 0) {
    const auto ms = std::max(1L, static_cast<long>(std::lround(timeoutSeconds * 1000.0)));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, ms);
  }

  const CURLcode code = curl_easy_perform(handle);
  if (code != CURLE_OK) {
    result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    return result;
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
  result.body = std::move(transfer.body);
  result.ok = result.status < 400;
  if (!result.ok) result.error = "HTTP status " + std::to_string(result.status);
  return result;
}

}  // namespace platform::firebase
