#include "engine/net/CurlHandles.h"

#include <cctype>
#include <mutex>
#include <string>

#include "engine/settings/Settings.h"

namespace engine {

void ensureCurlGlobalInit() {
  // call_once makes later and concurrent callers wait until the one set-up has finished.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

// One lock per kind of shared data, as libcurl asks for when threads share a cache.
std::mutex& shareLock(curl_lock_data data) {
  static std::mutex locks[CURL_LOCK_DATA_LAST];
  return locks[static_cast<std::size_t>(data) % CURL_LOCK_DATA_LAST];
}

void lockShare(CURL*, curl_lock_data data, curl_lock_access, void*) { shareLock(data).lock(); }
void unlockShare(CURL*, curl_lock_data data, void*) { shareLock(data).unlock(); }

}  // namespace

CURLSH* sharedCurlCache() {
  // Made once and kept for the whole process: transfers of any thread may use it to the end.
  static CURLSH* const share = [] {
    ensureCurlGlobalInit();
    CURLSH* made = curl_share_init();
    if (made == nullptr) return made;
    curl_share_setopt(made, CURLSHOPT_LOCKFUNC, &lockShare);
    curl_share_setopt(made, CURLSHOPT_UNLOCKFUNC, &unlockShare);
    curl_share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    return made;
  }();
  return share;
}

CurlEasyPtr makeCurlEasy() {
  ensureCurlGlobalInit();
  // The pointer is empty when curl cannot make a handle, so callers must test it.
  return CurlEasyPtr(curl_easy_init());
}

void appendCurlHeader(CurlSlistPtr& list, const char* line) {
  curl_slist* grown = curl_slist_append(list.get(), line);
  if (grown == nullptr) return;  // out of memory: the old list is still intact and owned
  (void)list.release();
  // Appending to a non-empty list returns the same head, so the old pointer has to be released
  // first; otherwise reset would free the list it is about to own.
  list.reset(grown);
}

const char* RedirectProtocolsFor(std::string_view url) {
  constexpr std::string_view https = "https:";
  const bool secure = url.size() >= https.size() &&
                      std::equal(https.begin(), https.end(), url.begin(),
                                 [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  return secure ? "https" : "http,https";
}

void setTransferBasics(CURL* handle, const std::string& url, char* errorBuffer, long maxRedirects) {
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocolsFor(url));
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, maxRedirects);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  // Peers are checked against the CA file of the settings when one is named, else the system store.
  if (const std::string caFile = Settings::getString(kCaFileSetting); !caFile.empty())
    curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
  if (CURLSH* share = sharedCurlCache()) curl_easy_setopt(handle, CURLOPT_SHARE, share);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
}

}  // namespace engine
