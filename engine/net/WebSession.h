#pragma once

#include <optional>

#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestResult.h"

namespace engine {

// A recorded answer as a replay hands it back: the result and the frame clock time it is due.
struct ReplayedAnswer {
  WebRequestResult result;
  double at = 0;
};

// Where a recorded run's web answers go, or a replayed run's come from (a replay needs lockstep;
// see WebRequests::setSession).
class WebSession {
 public:
  virtual ~WebSession() = default;

  // Recording: each answer as the game is handed it, with its frame and that frame's clock time.
  virtual void delivered(const WebRequest& /*request*/, const WebRequestResult& /*result*/, long long /*frame*/,
                         double /*at*/) {}

  // Replaying answers every request from the recording instead of any transport: the answer to
  // `request`, the next one sent. Nothing when the recording has none; the request then fails.
  virtual bool replaying() const { return false; }
  virtual std::optional<ReplayedAnswer> answer(const WebRequest& /*request*/) { return std::nullopt; }
};

}  // namespace engine
