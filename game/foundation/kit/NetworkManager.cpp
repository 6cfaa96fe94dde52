/*
 * Performs blocking GET requests with curl and returns the body together with the outcome. All
 * public calls go through Download, which holds the body in memory under a size cap, and then
 * differ in what they do with it: clean it as UTF-8, save it, decode it by its mark or copy it as
 * bytes. Errors travel in the result's fields.
 */
#include "game/foundation/kit/NetworkManager.h"

#include "engine/net/CurlHandles.h"
#include "engine/net/ResponseLimit.h"
#include "engine/text/Utf8.h"
#include "game/foundation/kit/TextDecoding.h"

#include <fstream>

namespace NimbKit {
namespace {}  // namespace

TransferResult<std::string> NetworkManager::Download(const std::string& uri, std::string_view userAgent) {
  TransferResult<std::string> result;
  auto easy = engine::makeCurlEasy();
  if (!easy) {
    result.error = "Could not create a transfer";
    return result;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // A string_view need not end in a null character, which curl needs.
  const std::string agent(userAgent);
  CURL* handle = easy.get();
  engine::setTransferBasics(handle, uri, errorBuffer);
  engine::CappedBody body;
  body.attach(handle);
  if (!agent.empty()) curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.c_str());

  const CURLcode code = curl_easy_perform(handle);
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.responseCode);
  if (code != CURLE_OK) {
    result.error = body.failureText(code, errorBuffer);
    return result;
  }
  // Moved before the status check, so a 404 comes back unsuccessful but still carries its body; a
  // failed transfer leaves the value empty.
  result.value = std::move(body.bytes);
  if (result.responseCode >= 400) {
    result.error = "HTTP error " + std::to_string(result.responseCode);
  } else {
    result.success = true;
  }
  return result;
}

TransferResult<std::string> NetworkManager::GetWWW(const std::string& uri) {
  auto result = Download(uri, USER_AGENT);
  // The body as UTF-8 text: without its byte-order mark, malformed bytes as U+FFFD.
  std::string_view text = result.value;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  result.value = engine::ToValidUtf8(text);
  return result;
}

TransferOutcome NetworkManager::SaveLinkToFile(const std::string& uri, const std::filesystem::path& path) {
  auto download = Download(uri, USER_AGENT);
  // Copies only the outcome part of the result, without the body.
  TransferOutcome outcome = download;
  if (!download.success) return outcome;

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(download.value.data(), static_cast<std::streamsize>(download.value.size()));
  // Closing flushes, so a write that fails late is still caught by the check below.
  out.close();
  if (!out) {
    outcome.success = false;
    outcome.error = "Could not write " + path.string();
  }
  return outcome;
}

TransferResult<std::string> NetworkManager::DownloadString(const std::string& uri) {
  auto result = Download(uri);
  // The body of an HTTP error stays undecoded.
  if (result.success) result.value = DecodeText(result.value);
  return result;
}

TransferResult<std::vector<std::uint8_t>> NetworkManager::DownloadBytes(const std::string& uri) {
  auto download = Download(uri);
  TransferResult<std::vector<std::uint8_t>> result;
  // The two results hold different value types, so only their common base is assigned; the bytes
  // follow separately, even for an HTTP error.
  static_cast<TransferOutcome&>(result) = download;
  result.value.assign(download.value.begin(), download.value.end());
  return result;
}

}  // namespace NimbKit
