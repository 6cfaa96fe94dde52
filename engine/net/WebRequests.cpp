#include "engine/net/WebRequests.h"

#include "engine/net/CurlTransport.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr const char* kAborted = "Request aborted";

struct State {
  std::unique_ptr<WebTransport> transport;
  // Strong references: an operation lives until its transfer ends, whoever else holds it.
  std::unordered_map<WebTransferId, std::shared_ptr<WebRequestOperation>> pending;
  // Completions seen by awaitCompletions(), handed out by the next poll().
  std::vector<WebTransferCompletion> early;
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

// Every world's frame polls the transfers, after its own network step.
const bool polledEachFrame = (World::addModulePhase(FramePhase::Network, [](World&) { WebRequests::poll(); }), true);

}  // namespace

std::shared_ptr<WebRequestOperation> WebRequests::send(WebRequest request) {
  const WebTransferId id = transport().start(request);
  auto operation = std::make_shared<WebRequestOperation>(WebRequestOperation::Key{}, std::move(request), id);
  state().pending.insert_or_assign(id, operation);
  return operation;
}

void WebRequests::poll() {
  auto& s = state();
  if (!s.transport) return;
  auto completions = std::exchange(s.early, {});
  for (auto& completion : s.transport->poll()) completions.push_back(std::move(completion));
  // All operations are completed before any callback runs, so callbacks see a settled manager
  // and may send, abort or reset freely.
  std::vector<std::shared_ptr<WebRequestOperation>> finished;
  finished.reserve(completions.size());
  for (auto& completion : completions) {
    const auto it = s.pending.find(completion.id);
    if (it == s.pending.end()) continue;
    auto operation = std::move(it->second);
    s.pending.erase(it);
    operation->finish(std::move(completion.result));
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
    s.early = s.transport->poll();
    if (!s.early.empty()) return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || !s.transport->awaitActivity(left)) return;
  }
}

std::size_t WebRequests::pendingCount() { return state().pending.size(); }

void WebRequests::setTransport(std::unique_ptr<WebTransport> transport) {
  abortAll();
  state().transport = std::move(transport);
}

void WebRequests::reset() {
  abortAll();
  state().transport.reset();
}

void WebRequests::abort(WebRequestOperation& operation) {
  auto& s = state();
  const auto it = s.pending.find(operation.id_);
  if (it == s.pending.end() || it->second.get() != &operation) return;
  // Keeps the operation alive until this call returns, even if the manager held the last reference.
  const auto keep = std::move(it->second);
  s.pending.erase(it);
  if (s.transport) s.transport->cancel(operation.id_);
  operation.callbacks_.clear();
  operation.finish(WebRequestResult::connectionError(kAborted));
}

void WebRequests::abortAll() {
  auto& s = state();
  auto pending = std::exchange(s.pending, {});
  s.early.clear();
  for (auto& [id, operation] : pending) {
    if (s.transport) s.transport->cancel(id);
    operation->callbacks_.clear();
    operation->finish(WebRequestResult::connectionError(kAborted));
  }
}

}  // namespace engine
