/*
 * Holds the result and callbacks of one operation while WebRequests drives it: finish() stores the
 * result, then runCallbacks() reports it.
 */
#include "engine/net/WebRequestOperation.h"

#include "engine/net/WebRequests.h"

namespace engine {

WebRequestOperation::WebRequestOperation(Key, WebRequest request, WebTransferId id)
    : request_(std::move(request)), id_(id) {}

void WebRequestOperation::onCompleted(Callback callback) {
  // Calling an empty std::function would throw.
  if (!callback) return;
  if (isDone()) {
    callback(*this);
    return;
  }
  callbacks_.push_back(std::move(callback));
}

void WebRequestOperation::abort() {
  if (isDone()) return;
  WebRequests::abort(*this);
}

void WebRequestOperation::finish(WebRequestResult result) {
  result_ = std::move(result);
  // A result left InProgress would keep isDone() false although the transfer has ended.
  if (result_.status == WebRequestStatus::InProgress) result_.status = WebRequestStatus::ConnectionError;
}

void WebRequestOperation::runCallbacks() {
  // Moved out first: a callback may register further callbacks, which then run at once.
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& callback : callbacks) callback(*this);
}

}  // namespace engine
