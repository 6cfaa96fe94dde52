#include "engine/net/NetworkGate.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace engine {
namespace {

// Frame times are sums of fixed steps: a due time this close counts as reached.
constexpr double kTimeSlack = 1e-9;
// How long one wait for transfer activity lasts before the workers are looked at again.
constexpr std::chrono::milliseconds kTransferWait{2};

struct Sleeper {
  double time = 0;
  std::uint64_t seq = 0;
  bool woken = false;
  bool abandoned = false;
};

struct State {
  std::mutex mutex;
  std::condition_variable changed;
  // Written under the mutex; read without it by the frame loop's every-frame checks.
  std::atomic<bool> lockstep{false};
  bool open = false;
  double now = 0;
  std::uint64_t nextSeq = 1;
  NetworkGate::Lane nextLane = 1;
  // Every ticket taken and not yet given back, by its place in the order.
  std::map<std::uint64_t, NetworkGate::Lane> tickets;
  std::uint64_t running = 0;
  std::map<NetworkGate::Lane, Sleeper*> asleep;
  std::set<NetworkGate::Lane> abandoned;
  NetworkGate::Poller poller = nullptr;

  // The first ticket whose lane is not held back by a sleeping job; 0 when none.
  std::uint64_t nextRunnable() const {
    for (const auto& [seq, lane] : tickets) {
      const auto it = asleep.find(lane);
      if (it == asleep.end() || it->second->woken) return seq;
    }
    return 0;
  }
  bool busy() const { return running != 0 || nextRunnable() != 0; }
  bool mayRun(std::uint64_t seq) const { return !lockstep || (open && running == 0 && nextRunnable() == seq); }
};

State& state() {
  static State instance;
  return instance;
}

// The ticket this thread has entered: a gated job never waits for the gate itself.
thread_local std::uint64_t currentTicket = 0;

}  // namespace

void NetworkGate::setLockstep(bool on) {
  auto& s = state();
  {
    std::lock_guard lock(s.mutex);
    s.lockstep = on;
    s.open = false;
    if (!on) s.now = 0;
  }
  s.changed.notify_all();
}

bool NetworkGate::lockstep() { return state().lockstep.load(); }

double NetworkGate::now() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.now;
}

void NetworkGate::settle(double frameTime) {
  auto& s = state();
  if (!s.lockstep.load()) return;
  Poller poller = nullptr;
  {
    std::lock_guard lock(s.mutex);
    if (!s.lockstep) return;
    s.now = frameTime;
    for (auto& [lane, sleeper] : s.asleep)
      if (sleeper->time <= frameTime + kTimeSlack) sleeper->woken = true;
    poller = s.poller;
  }
  for (;;) {
    const bool inFlight = poller && poller(kTransferWait);
    std::unique_lock lock(s.mutex);
    if (!inFlight && !s.busy()) {
      s.open = false;
      return;
    }
    s.open = true;
    s.changed.notify_all();
    if (!inFlight) s.changed.wait(lock, [&] { return !s.busy(); });
  }
}

void NetworkGate::runWorkers() {
  if (currentTicket != 0) return;
  auto& s = state();
  std::unique_lock lock(s.mutex);
  if (!s.lockstep) return;
  s.open = true;
  s.changed.notify_all();
  s.changed.wait(lock, [&] { return !s.lockstep || !s.busy(); });
  s.open = false;
}

NetworkGate::Lane NetworkGate::newLane() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.nextLane++;
}

void NetworkGate::abandon(Lane lane) {
  auto& s = state();
  {
    std::lock_guard lock(s.mutex);
    s.abandoned.insert(lane);
    if (const auto it = s.asleep.find(lane); it != s.asleep.end()) {
      it->second->woken = true;
      it->second->abandoned = true;
    }
  }
  s.changed.notify_all();
}

NetworkGate::Ticket NetworkGate::reserve(Lane lane) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  Ticket ticket;
  if (!s.lockstep) return ticket;
  ticket.seq_ = s.nextSeq++;
  s.tickets.emplace(ticket.seq_, lane);
  return ticket;
}

NetworkGate::Ticket& NetworkGate::Ticket::operator=(Ticket&& other) noexcept {
  if (this != &other) {
    release();
    seq_ = other.seq_;
    other.seq_ = 0;
  }
  return *this;
}

void NetworkGate::Ticket::enter() {
  if (seq_ == 0) return;
  auto& s = state();
  std::unique_lock lock(s.mutex);
  s.changed.wait(lock, [&] { return s.mayRun(seq_); });
  if (s.lockstep) s.running = seq_;
  currentTicket = seq_;
}

void NetworkGate::Ticket::release() {
  if (seq_ == 0) return;
  auto& s = state();
  {
    std::lock_guard lock(s.mutex);
    s.tickets.erase(seq_);
    if (s.running == seq_) s.running = 0;
  }
  if (currentTicket == seq_) currentTicket = 0;
  seq_ = 0;
  s.changed.notify_all();
}

bool NetworkGate::sleepUntil(double time) {
  auto& s = state();
  std::unique_lock lock(s.mutex);
  if (!s.lockstep || currentTicket == 0) return true;
  const auto ticket = s.tickets.find(currentTicket);
  if (ticket == s.tickets.end()) return true;
  const Lane lane = ticket->second;
  if (s.abandoned.contains(lane)) return false;
  if (time <= s.now + kTimeSlack) return true;
  Sleeper sleeper{time, currentTicket};
  s.asleep[lane] = &sleeper;
  s.running = 0;
  s.changed.notify_all();
  s.changed.wait(lock, [&] { return sleeper.woken && s.mayRun(sleeper.seq); });
  s.asleep.erase(lane);
  if (s.lockstep) s.running = sleeper.seq;
  return !sleeper.abandoned;
}

void NetworkGate::setPoller(Poller poller) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.poller = poller;
}

}  // namespace engine
