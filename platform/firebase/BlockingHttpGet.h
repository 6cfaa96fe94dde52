#pragma once

#include <functional>
#include <string>

namespace platform::firebase {

struct HttpGetResult {
  bool ok = false;  // an answer with a status below 400 arrived
  long status = 0;  // 0 when no answer arrived
  std::string body;
  std::string error;  // empty when ok
};

// One GET, waited for on the calling thread (the SDK's thread, never the main thread).
// `shouldAbort` is asked while the transfer runs, so a shutdown need not wait for it.
HttpGetResult BlockingHttpGet(const std::string& url, double timeoutSeconds, std::function<bool()> shouldAbort);

}  // namespace platform::firebase
