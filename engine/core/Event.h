#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Identifies one subscription of one event.
using SubscriptionToken = std::uint64_t;

// A multicast event. The subscriber list is an immutable snapshot behind an atomic pointer,
// replaced by compare-and-swap, so subscribing and unsubscribing are safe from any thread and
// an invocation always runs over a consistent list (changes made by subscribers during an
// invocation take effect from the next one). The list lives in state shared with the
// connections, which hold it weakly: a connection that outlives its event does nothing.
template <typename... Args>
class Event {
  struct Entry;
  using List = std::vector<Entry>;
  struct Shared {
    std::atomic<std::shared_ptr<const List>> list{std::make_shared<const List>()};
  };

 public:
  using Handler = std::function<void(Args...)>;

  Event() : shared_(std::make_shared<Shared>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  SubscriptionToken subscribe(Handler handler) {
    const SubscriptionToken token = nextToken().fetch_add(1) + 1;
    // Built once outside the retry loop: a failed exchange must not lose the handler.
    auto shared = std::make_shared<Handler>(std::move(handler));
    update([&](List& list) { list.push_back({token, shared}); });
    return token;
  }

  void unsubscribe(SubscriptionToken token) { unsubscribe(*shared_, token); }

  void clear() {
    update([](List& list) { list.clear(); });
  }

  bool hasSubscribers() const { return !shared_->list.load()->empty(); }
  std::size_t subscriberCount() const { return shared_->list.load()->size(); }

  // Calls every subscriber in subscription order.
  void invoke(Args... args) const {
    const auto snapshot = shared_->list.load();
    for (const auto& entry : *snapshot) (*entry.handler)(args...);
  }

 private:
  friend class ScopedConnection;

  struct Entry {
    SubscriptionToken token;
    std::shared_ptr<Handler> handler;
  };

  static void unsubscribe(Shared& shared, SubscriptionToken token) {
    update(shared, [&](List& list) { std::erase_if(list, [token](const Entry& e) { return e.token == token; }); });
  }

  template <typename Change>
  void update(Change change) {
    update(*shared_, std::move(change));
  }
  template <typename Change>
  static void update(Shared& shared, Change change) {
    std::shared_ptr<const List> current = shared.list.load();
    for (;;) {
      auto next = std::make_shared<List>(*current);
      change(*next);
      std::shared_ptr<const List> desired = std::move(next);
      if (shared.list.compare_exchange_weak(current, desired)) return;
    }
  }

  static std::atomic<SubscriptionToken>& nextToken() {
    static std::atomic<SubscriptionToken> counter{0};
    return counter;
  }

  std::shared_ptr<Shared> shared_;
};

// Unsubscribes when it goes out of scope (or is reset); nothing when the event is gone already.
// Movable, not copyable.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  template <typename... Args>
  ScopedConnection(Event<Args...>& event, SubscriptionToken token)
      : disconnect_([weak = std::weak_ptr(event.shared_), token] {
          if (auto shared = weak.lock()) Event<Args...>::unsubscribe(*shared, token);
        }) {}
  ScopedConnection(ScopedConnection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, {})) {}
  ScopedConnection& operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
      reset();
      disconnect_ = std::exchange(other.disconnect_, {});
    }
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { reset(); }

  void reset() {
    if (disconnect_) std::exchange(disconnect_, {})();
  }
  bool connected() const { return static_cast<bool>(disconnect_); }

 private:
  std::function<void()> disconnect_;
};

// Subscribes and returns a connection that unsubscribes with its owner.
template <typename... Args>
[[nodiscard]] ScopedConnection connect(Event<Args...>& event, typename Event<Args...>::Handler handler) {
  const auto token = event.subscribe(std::move(handler));
  return ScopedConnection(event, token);
}

// Keeps many connections; all are released together.
class ConnectionBag {
 public:
  template <typename... Args>
  void add(Event<Args...>& event, typename Event<Args...>::Handler handler) {
    connections_.push_back(connect(event, std::move(handler)));
  }
  void clear() { connections_.clear(); }

 private:
  std::vector<ScopedConnection> connections_;
};

}  // namespace engine
