#include "engine/net/WebRequests.h"

#include "engine/net/CurlTransport.h"
#include "engine/net/NetworkGate.h"
#include "engine/net/ResponseLimit.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr const char* kAborted = "Request aborted";

using Steady = std::chrono::steady_clock;

// Ids of answers that need no transfer (remembered failures, replays), apart from the transport's.
constexpr WebTransferId kLocalIds = WebTransferId{1} << 63;
constexpr const char* kUnresolved = "Could not resolve host: ";
constexpr const char* kNotRecorded = "Not in the recorded session";
// How long, in real time, a host that did not resolve is taken to still not resolve.
constexpr std::chrono::seconds kUnresolvedMemory{30};

struct Pending {
  // Strong reference: an operation lives until its transfer ends, whoever else holds it.
  std::shared_ptr<WebRequestOperation> operation;
  std::uint64_t seq = 0;  // send order
  // Lockstep only: when it was sent, on the frame clock and in real time.
  double sentAt = 0;
  Steady::time_point realStart;
  bool ended = false;  // its completion waits in `early`
};

struct Early {
  WebTransferCompletion completion;
  double deliverAt = 0;  // lockstep: the frame clock time from which poll() hands it out
  std::uint64_t seq = 0;
};

struct State {
  std::unique_ptr<WebTransport> transport;
  std::unordered_map<WebTransferId, Pending> pending;
  // Completions seen between frames (or by awaitCompletions()), handed out by poll().
  std::vector<Early> early;
  std::uint64_t sent = 0;
  WebTransferId lastLocalId = kLocalIds;
  // Lockstep: hosts that did not resolve, and when. A retry loop against a host that does not
  // exist would otherwise ask the resolver every few frames of a run that has no frame pacing.
  std::unordered_map<std::string, Steady::time_point> unresolved;
  WebSession* session = nullptr;
};

State& state() {
  static State instance;
  return instance;
}

WebTransport& transport() {
  auto& s = state();
  if (!s.transport) s.transport = std::make_unique<CurlTransport>();
  return *s.transport;
}

std::string hostOf(const std::string& url) {
  const auto start = url.find("://");
  if (start == std::string::npos) return {};
  const auto end = url.find_first_of(":/?#", start + 3);
  return url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

// A time after the frame at `sentAt` and before the next: an answer due then is handed out by the
// next frame, as a transfer's would be, even when it was sent before the frame's own poll.
double nextFrame(double sentAt) { return sentAt + 1e-6; }

std::optional<WebRequestResult> rememberedFailure(const std::string& url) {
  auto& s = state();
  const auto it = s.unresolved.find(hostOf(url));
  if (it == s.unresolved.end()) return std::nullopt;
  if (Steady::now() - it->second > kUnresolvedMemory) {
    s.unresolved.erase(it);
    return std::nullopt;
  }
  return WebRequestResult::connectionError(kUnresolved + it->first);
}

// Marks what the transport reports as ended; `deliverAt` is when poll() may hand it out.
void collect(std::vector<WebTransferCompletion> completions, double deliverAt) {
  auto& s = state();
  for (auto& completion : completions) {
    const auto it = s.pending.find(completion.id);
    if (it == s.pending.end() || it->second.ended) continue;
    it->second.ended = true;
    if (completion.result.error.starts_with(kUnresolved)) {
      const auto host = hostOf(it->second.operation->request().url);
      if (!host.empty() && completion.result.error == kUnresolved + host) s.unresolved[host] = Steady::now();
    }
    s.early.push_back({std::move(completion), deliverAt, it->second.seq});
  }
}

bool inFlight() {
  for (const auto& [id, pending] : state().pending)
    if (!pending.ended) return true;
  return false;
}

// Lockstep, between frames: what ended is delivered by the next frame; a transfer that outlived
// its timeout in real time is dropped and ends as a timeout at send time + timeout.
bool settleTransfers(std::chrono::milliseconds wait) {
  auto& s = state();
  if (!s.transport || !inFlight()) return false;
  const auto now = Steady::now();
  auto until = now + wait;
  for (const auto& [id, pending] : s.pending) {
    const double timeout = pending.operation->request().timeout;
    if (!pending.ended && timeout > 0)
      until = std::min(until, pending.realStart +
                                  std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(timeout)));
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
  if (left.count() > 0) s.transport->awaitActivity(left);
  collect(s.transport->poll(), NetworkGate::now());
  const auto after = Steady::now();
  for (auto& [id, pending] : s.pending) {
    const double timeout = pending.operation->request().timeout;
    if (pending.ended || timeout <= 0 || after - pending.realStart < std::chrono::duration<double>(timeout)) continue;
    s.transport->cancel(id);
    pending.ended = true;
    s.early.push_back({{id, WebRequestResult::connectionError(kTimedOutText)}, pending.sentAt + timeout, pending.seq});
  }
  return inFlight();
}

// Every world's frame polls the transfers, after its own network step; headless, in lockstep,
// the frame first waits for what is in flight.
const bool polledEachFrame =
    (World::addModulePhase(FramePhase::Network, [](World&) { WebRequests::poll(); }),
     World::addModulePhase(FramePhase::Settle, [](World& world) { NetworkGate::settle(world.clock().now()); }),
     NetworkGate::setPoller(&settleTransfers), true);

}  // namespace

std::shared_ptr<WebRequestOperation> WebRequests::send(WebRequest request) {
  auto& s = state();
  const bool lockstep = NetworkGate::lockstep();
  Pending pending;
  pending.seq = ++s.sent;
  std::optional<Early> answered;
  WebTransferId id = 0;
  if (lockstep) {
    pending.sentAt = NetworkGate::now();
    pending.realStart = Steady::now();
    if (s.session && s.session->replaying()) {
      auto replayed = s.session->answer(request);
      if (!replayed)
        replayed = ReplayedAnswer{WebRequestResult::connectionError(kNotRecorded), nextFrame(pending.sentAt)};
      answered = Early{{0, std::move(replayed->result)}, replayed->at, pending.seq};
    } else if (auto failure = rememberedFailure(request.url)) {
      answered = Early{{0, std::move(*failure)}, nextFrame(pending.sentAt), pending.seq};
    }
  }
  if (answered) {
    id = ++s.lastLocalId;
    answered->completion.id = id;
    pending.ended = true;
    s.early.push_back(std::move(*answered));
  } else if (lockstep && request.timeout > 0) {
    // The timeout is kept here, against real time, so that it lands on the frame clock.
    WebRequest untimed = request;
    untimed.timeout = 0;
    id = transport().start(untimed);
  } else {
    id = transport().start(request);
  }
  auto operation = std::make_shared<WebRequestOperation>(WebRequestOperation::Key{}, std::move(request), id);
  pending.operation = operation;
  s.pending.insert_or_assign(id, std::move(pending));
  return operation;
}

void WebRequests::poll() {
  auto& s = state();
  if (!s.transport && s.early.empty()) return;
  std::vector<Early> due;
  const bool lockstep = NetworkGate::lockstep();
  if (lockstep) {
    // Nothing is polled inside a frame: what ended between frames is handed out in send order.
    const double now = NetworkGate::now();
    for (auto& early : s.early)
      if (early.deliverAt <= now + 1e-9) due.push_back(std::move(early));
    std::erase_if(s.early, [now](const Early& e) { return e.deliverAt <= now + 1e-9; });
    std::sort(due.begin(), due.end(), [](const Early& a, const Early& b) { return a.seq < b.seq; });
  } else {
    due = std::exchange(s.early, {});
    if (s.transport)
      for (auto& completion : s.transport->poll()) {
        const auto it = s.pending.find(completion.id);
        const std::uint64_t seq = it == s.pending.end() ? 0 : it->second.seq;
        due.push_back({std::move(completion), 0, seq});
      }
    // In send order, as a replay (in lockstep) hands them out.
    std::stable_sort(due.begin(), due.end(), [](const Early& a, const Early& b) { return a.seq < b.seq; });
  }
  // A window run (no lockstep) records too: each answer with the frame that took it and that
  // frame's clock time, at which its replay hands it over.
  const bool recording = s.session && !s.session->replaying();
  // All operations are completed before any callback runs, so callbacks see a settled manager
  // and may send, abort or reset freely.
  std::vector<std::shared_ptr<WebRequestOperation>> finished;
  finished.reserve(due.size());
  for (auto& early : due) {
    const auto it = s.pending.find(early.completion.id);
    if (it == s.pending.end()) continue;
    auto operation = std::move(it->second.operation);
    s.pending.erase(it);
    operation->finish(std::move(early.completion.result));
    if (recording) {
      auto* world = World::currentOrNull();
      const double at = lockstep || !world ? NetworkGate::now() : world->clock().now();
      s.session->delivered(operation->request(), operation->result(), world ? world->time().frameCount : 0, at);
    }
    finished.push_back(std::move(operation));
  }
  for (auto& operation : finished) operation->runCallbacks();
}

void WebRequests::awaitCompletions(double maxSeconds) {
  using Clock = std::chrono::steady_clock;
  auto& s = state();
  if (!s.transport || s.pending.empty() || !s.early.empty()) return;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(std::max(0.0, maxSeconds)));
  for (;;) {
    collect(s.transport->poll(), 0);
    if (!s.early.empty()) return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || !s.transport->awaitActivity(left)) return;
  }
}

std::size_t WebRequests::pendingCount() { return state().pending.size(); }

void WebRequests::setSession(WebSession* session) { state().session = session; }

void WebRequests::setTransport(std::unique_ptr<WebTransport> transport) {
  abortAll();
  state().transport = std::move(transport);
}

void WebRequests::reset() {
  abortAll();
  state().transport.reset();
  state().unresolved.clear();
}

void WebRequests::abort(WebRequestOperation& operation) {
  auto& s = state();
  const auto it = s.pending.find(operation.id_);
  if (it == s.pending.end() || it->second.operation.get() != &operation) return;
  // Keeps the operation alive until this call returns, even if the manager held the last reference.
  const auto keep = std::move(it->second.operation);
  const bool ended = it->second.ended;
  s.pending.erase(it);
  if (ended) {
    std::erase_if(s.early, [id = operation.id_](const Early& e) { return e.completion.id == id; });
  } else if (s.transport) {
    s.transport->cancel(operation.id_);
  }
  operation.callbacks_.clear();
  operation.finish(WebRequestResult::connectionError(kAborted));
}

void WebRequests::abortAll() {
  auto& s = state();
  auto pending = std::exchange(s.pending, {});
  s.early.clear();
  for (auto& [id, entry] : pending) {
    if (s.transport && !entry.ended) s.transport->cancel(id);
    entry.operation->callbacks_.clear();
    entry.operation->finish(WebRequestResult::connectionError(kAborted));
  }
}

}  // namespace engine
