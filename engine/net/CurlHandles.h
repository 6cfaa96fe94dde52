#pragma once

#include <string>
#include <string_view>

#include <curl/curl.h>

#include <memory>

namespace engine {

// libcurl's process-wide set-up, done once before the first handle.
void ensureCurlGlobalInit();

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlMultiDeleter {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct CurlShareDeleter {
  void operator()(CURLSH* handle) const { curl_share_cleanup(handle); }
};
struct CurlSlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using CurlEasyPtr = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMultiPtr = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlSharePtr = std::unique_ptr<CURLSH, CurlShareDeleter>;
using CurlSlistPtr = std::unique_ptr<curl_slist, CurlSlistDeleter>;

// What every transfer of the process shares, whatever thread runs it: TLS sessions (a new
// connection to a server met before resumes its session instead of a full handshake; curl
// keys them by host, port and TLS settings, and checks the peer's certificate and name as on a
// first connection) and name lookups. Connections themselves are kept by each multi handle.
CURLSH* sharedCurlCache();

CurlEasyPtr makeCurlEasy();
// The setting naming the CA file that TLS peers are checked against ("": the system store).
inline constexpr const char* kCaFileSetting = "caFile";
// What every transfer of ours sets: the address, no signals, HTTP and HTTPS only, redirects
// followed (at most `maxRedirects`, see RedirectProtocolsFor), TLS peer and host verified (never
// turned off), the process's shared cache (sharedCurlCache), errors written into `errorBuffer`
// (CURL_ERROR_SIZE bytes, alive for the whole transfer).
void setTransferBasics(CURL* handle, const std::string& url, char* errorBuffer, long maxRedirects = 8);

// The schemes a redirect from `url` may go to: from HTTPS only HTTPS (no downgrade to plain
// HTTP), from anything else HTTP or HTTPS.
const char* RedirectProtocolsFor(std::string_view url);

// Appends one "Name: value" line, keeping ownership in `list`.
void appendCurlHeader(CurlSlistPtr& list, const char* line);

}  // namespace engine
