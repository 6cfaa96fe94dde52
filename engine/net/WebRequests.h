#pragma once

#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestOperation.h"
#include "engine/net/WebSession.h"
#include "engine/net/WebTransport.h"

#include <cstddef>
#include <memory>

namespace engine {

// The process-wide web request manager. Main thread only.
// send() starts a request at once; poll(), called once per frame by the frame loop, advances
// every transfer without blocking, completes the operations whose transfer ended and then runs
// their callbacks. Finished operations are released by the manager.
// The transport is a CurlTransport, made on first use, unless a test installs another.
//
// In lockstep (NetworkGate, headless) transfers advance only between frames, where the frame
// loop waits for every one in flight: an answer is handed out by the poll() of the frame after
// the one that sent it, in send order. A request's timeout is then kept here against real time
// and its timeout lands at send time + timeout on the frame clock. A host that did not resolve
// is not asked again for 30 seconds of real time: its requests fail the same way at once.
class WebRequests {
 public:
  static std::shared_ptr<WebRequestOperation> send(WebRequest request);
  static void poll();

  // Headless pacing: while requests are in flight, blocks for at most `maxSeconds` of real
  // time, returning as soon as one has ended. What ended is completed by the next poll().
  static void awaitCompletions(double maxSeconds);

  // Operations in flight.
  static std::size_t pendingCount();

  // Records every answer to `session` (with or without lockstep), or, when it replays (lockstep
  // only), takes every answer from it and sends nothing. Null for neither. The session must
  // outlive its use.
  static void setSession(WebSession* session);

  // Replaces the transport. Operations in flight on the old one end as aborted.
  static void setTransport(std::unique_ptr<WebTransport> transport);
  // Aborts everything in flight and returns to the default transport.
  static void reset();

 private:
  friend class WebRequestOperation;
  static void abort(WebRequestOperation& operation);
  static void abortAll();
};

}  // namespace engine
