#include <algorithm>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/routines/Routine.h"
#include "engine/routines/detail/FrameClock.h"
#include "engine/routines/detail/RoutineTask.h"

namespace engine {
namespace {

constexpr double kTimeEpsilon = 1e-9;

// Clears the task links of every frame of a task's chain before the frames go, so that no
// frame or handle points at a task that is gone.
void detachChain(RoutineTask& task) {
  if (!task.leaf) return;
  auto handle = detail::RoutineHandle::from_address(task.leaf.address());
  while (handle) {
    auto& promise = handle.promise();
    auto next = promise.continuation;
    promise.task = nullptr;
    promise.continuation = {};
    handle = next ? detail::RoutineHandle::from_address(next.address()) : detail::RoutineHandle{};
  }
  task.leaf = {};
}

bool byStartOrder(const std::shared_ptr<RoutineTask>& a, const std::shared_ptr<RoutineTask>& b) {
  return a->order < b->order;
}

}  // namespace

// Where each routine waits. Queue entries do not own their routine and name the filing they were
// made for: an entry whose routine is gone, ended or waits for something else since is skipped.
struct RoutineRunner::Queues {
  struct Entry {
    std::uint64_t order = 0;
    std::uint64_t serial = 0;
    std::weak_ptr<RoutineTask> task;
  };
  struct Timed {
    double target = 0.0;
    Entry entry;
  };
  // Earliest wake time on top; equal times in start order.
  struct WakesLater {
    bool operator()(const Timed& a, const Timed& b) const {
      return a.target > b.target || (a.target == b.target && a.entry.order > b.entry.order);
    }
  };
  struct HostTasks {
    std::weak_ptr<RoutineHost> host;
    std::vector<TaskPtr> tasks;  // owns the routines started on the host until they are swept
  };

  std::vector<Timed> scaled;  // heaps by WakesLater
  std::vector<Timed> real;
  std::size_t staleTimed = 0;     // entries of stopped routines still in the heaps
  std::vector<Entry> everyFrame;  // next frame, until and while: looked at every frame
  std::unordered_map<const RoutineHost*, HostTasks> hosts;
  std::vector<TaskPtr> ended;     // stopped or done, released by the next sweep
  std::vector<Entry> due;         // step()'s list, kept for its capacity
  std::vector<TaskPtr> sweeping;  // sweep()'s list, likewise

  static bool current(const Entry& e, const RoutineTask& task) {
    return e.serial == task.waitSerial && !task.done && !task.stopped;
  }

  void push(std::vector<Timed>& heap, double target, Entry entry) {
    heap.push_back({target, std::move(entry)});
    std::push_heap(heap.begin(), heap.end(), WakesLater{});
  }

  // Moves the entries whose wake time has come into `out`, dropping stale ones.
  void popDue(std::vector<Timed>& heap, double now, std::vector<Entry>& out) {
    while (!heap.empty() && now + kTimeEpsilon >= heap.front().target) {
      std::pop_heap(heap.begin(), heap.end(), WakesLater{});
      Entry entry = std::move(heap.back().entry);
      heap.pop_back();
      const auto task = entry.task.lock();
      if (task && current(entry, *task)) {
        out.push_back(std::move(entry));
      } else if (staleTimed > 0) {
        --staleTimed;
      }
    }
  }

  // Stopped routines far from their wake time would otherwise stay in the heaps until then.
  void dropStaleTimed() {
    if (staleTimed <= 64 + (scaled.size() + real.size()) / 2) return;
    for (auto* heap : {&scaled, &real}) {
      std::erase_if(*heap, [](const Timed& t) {
        const auto task = t.entry.task.lock();
        return !task || !current(t.entry, *task);
      });
      std::make_heap(heap->begin(), heap->end(), WakesLater{});
    }
    staleTimed = 0;
  }
};

RoutineRunner::RoutineRunner(const TimeState* time) : time_(time), queues_(std::make_unique<Queues>()) {}

RoutineRunner::~RoutineRunner() = default;

bool Coroutine::isRunning() const {
  auto task = task_.lock();
  return task && !task->done && !task->stopped;
}

Coroutine RoutineRunner::start(Routine routine, const std::shared_ptr<RoutineHost>& host) {
  if (!routine.valid()) return {};
  auto task = std::make_shared<RoutineTask>();
  task->leaf = routine.handle_;
  routine.handle_.promise().task = task.get();
  task->top = std::move(routine);
  task->host = host;
  task->time = time_;
  task->order = ++started_;
  task->hostKey = host.get();

  auto& list = queues_->hosts[task->hostKey];
  const bool sameHost = !list.host.owner_before(host) && !host.owner_before(list.host);
  if (!sameHost) {
    // The list was made for a host that is gone (a new one took its address).
    for (auto& old : list.tasks) {
      old->hostSlot = kNoSlot;
      markStopped(*old);
    }
    list.tasks.clear();
    list.host = host;
  }
  task->hostSlot = list.tasks.size();
  list.tasks.push_back(task);
  resume(task);
  return Coroutine(task);
}

void RoutineRunner::stop(const Coroutine& coroutine) {
  if (auto task = coroutine.task_.lock(); task && !task->released) markStopped(*task);
}

void RoutineRunner::stop(const RoutineRef& routine) {
  const auto* promise = routine.link_ ? routine.link_->promise : nullptr;
  if (promise && promise->task && !promise->task->released) markStopped(*promise->task);
}

void RoutineRunner::stopAll(const RoutineHost* host) {
  const auto it = queues_->hosts.find(host);
  if (it == queues_->hosts.end()) return;
  for (const auto& task : it->second.tasks) markStopped(*task);
}

void RoutineRunner::markStopped(RoutineTask& task) {
  if (!task.stopped && !task.done) {
    using Kind = detail::RoutineWait::Kind;
    if (!task.executing && (task.wait.kind == Kind::ScaledSeconds || task.wait.kind == Kind::RealSeconds))
      ++queues_->staleTimed;
  }
  task.stopped = true;
  if (!task.queuedToEnd) {
    task.queuedToEnd = true;
    queues_->ended.push_back(task.shared_from_this());
  }
}

void RoutineRunner::resume(const TaskPtr& task) {
  if (!task->leaf) return;
  task->executing = true;
  task->leaf.resume();
  task->executing = false;
  file(task);
}

void RoutineRunner::file(const TaskPtr& task) {
  using Kind = detail::RoutineWait::Kind;
  if (task->done || task->stopped) {
    markStopped(*task);
    return;
  }
  Queues::Entry entry{task->order, ++task->waitSerial, task};
  switch (task->wait.kind) {
    case Kind::ScaledSeconds: queues_->push(queues_->scaled, task->wait.target, std::move(entry)); break;
    case Kind::RealSeconds: queues_->push(queues_->real, task->wait.target, std::move(entry)); break;
    case Kind::NextFrame:
    case Kind::Until:
    case Kind::While: queues_->everyFrame.push_back(std::move(entry)); break;
    case Kind::Done: break;  // waits for nothing: only a stop ends it
  }
}

bool RoutineRunner::ready(const RoutineTask& task) const {
  using Kind = detail::RoutineWait::Kind;
  const auto& wait = task.wait;
  const detail::FrameClock clock{task.time};
  if (clock.frameCount() <= wait.sinceFrame) return false;
  switch (wait.kind) {
    case Kind::NextFrame: return true;
    case Kind::ScaledSeconds: return clock.time() + kTimeEpsilon >= wait.target;
    case Kind::RealSeconds: return clock.unscaledTime() + kTimeEpsilon >= wait.target;
    case Kind::Until: return wait.predicate && wait.predicate();
    case Kind::While: return !wait.predicate || !wait.predicate();
    case Kind::Done: return false;
  }
  return false;
}

void RoutineRunner::step() {
  auto& q = *queues_;
  const detail::FrameClock clock{time_};
  // What may resume this frame: every routine looked at each frame, and the timed ones whose
  // wake time has come. Routines started or suspended during this pass are filed anew and wait
  // at least until the next frame.
  std::vector<Queues::Entry> due = std::move(q.due);
  due.clear();
  std::swap(due, q.everyFrame);
  q.popDue(q.scaled, clock.time(), due);
  q.popDue(q.real, clock.unscaledTime(), due);
  std::sort(due.begin(), due.end(), [](const Queues::Entry& a, const Queues::Entry& b) { return a.order < b.order; });

  using Kind = detail::RoutineWait::Kind;
  for (auto& entry : due) {
    const auto task = entry.task.lock();
    if (!task || !Queues::current(entry, *task)) continue;  // stopped by one that ran before it
    auto host = task->host.lock();
    if (!host || !host->routinesMayRun()) {
      markStopped(*task);
      continue;
    }
    if (ready(*task)) {
      resume(task);
    } else if (task->wait.kind == Kind::ScaledSeconds || task->wait.kind == Kind::RealSeconds) {
      // Due by the clock but suspended this frame: next frame.
      q.push(task->wait.kind == Kind::ScaledSeconds ? q.scaled : q.real, task->wait.target, std::move(entry));
    } else {
      q.everyFrame.push_back(std::move(entry));
    }
  }
  due.clear();
  q.due = std::move(due);
  stopHostsThatLetNothingRun();
  q.dropStaleTimed();
  sweep();
}

void RoutineRunner::stopHostsThatLetNothingRun() {
  auto& hosts = queues_->hosts;
  for (auto it = hosts.begin(); it != hosts.end();) {
    auto& list = it->second;
    if (list.tasks.empty()) {
      // Kept while the host lives, so that a host starting routines every frame does not make
      // its list anew each time.
      it = list.host.expired() ? hosts.erase(it) : std::next(it);
      continue;
    }
    const auto host = list.host.lock();
    if (!host || !host->routinesMayRun())
      for (const auto& task : list.tasks) markStopped(*task);
    ++it;
  }
}

void RoutineRunner::sweep() {
  auto& q = *queues_;
  std::vector<TaskPtr> ended = std::move(q.sweeping);
  ended.clear();
  std::swap(ended, q.ended);
  // One still running (a routine that drove a frame itself) is released by a later sweep.
  const auto running =
      std::stable_partition(ended.begin(), ended.end(), [](const TaskPtr& t) { return !t->executing; });
  std::move(running, ended.end(), std::back_inserter(q.ended));
  ended.erase(running, ended.end());
  std::sort(ended.begin(), ended.end(), byStartOrder);
  for (const auto& task : ended) {
    task->released = true;
    if (task->hostSlot == kNoSlot) continue;
    const auto it = q.hosts.find(task->hostKey);
    auto& tasks = it->second.tasks;
    // Swap-remove: the host's list keeps no order.
    tasks.back()->hostSlot = task->hostSlot;
    std::swap(tasks[task->hostSlot], tasks.back());
    tasks.pop_back();
    task->hostSlot = kNoSlot;
  }
  // Frames are released after the lists are consistent: destroying a frame may run destructors
  // of captured state that start or stop other routines.
  for (auto& t : ended) detachChain(*t);
  ended.clear();
  q.sweeping = std::move(ended);
}

void RoutineRunner::clear() {
  auto& q = *queues_;
  std::vector<TaskPtr> all = std::move(q.ended);
  for (auto& [key, list] : q.hosts)
    for (auto& task : list.tasks)
      if (!task->queuedToEnd) all.push_back(std::move(task));
  q.hosts.clear();
  q.ended.clear();
  q.everyFrame.clear();
  q.scaled.clear();
  q.real.clear();
  q.staleTimed = 0;
  std::sort(all.begin(), all.end(), byStartOrder);
  for (auto& t : all) {
    t->stopped = true;
    t->released = true;
    t->hostSlot = kNoSlot;
    detachChain(*t);
  }
}

double RoutineRunner::nextDueIn() const {
  const auto& q = *queues_;
  // A routine that looks every frame (next frame, until, while) is due in the next one.
  for (const auto& entry : q.everyFrame)
    if (const auto task = entry.task.lock(); task && Queues::current(entry, *task)) return 0.0;
  double due = std::numeric_limits<double>::infinity();
  for (const auto& timed : q.scaled) {
    const auto task = timed.entry.task.lock();
    if (!task || !Queues::current(timed.entry, *task)) continue;
    const detail::FrameClock clock{task->time};
    const double scale = task->time ? task->time->timeScale : Time::timeScale();
    if (scale > 0) due = std::min(due, std::max(0.0, (timed.target - clock.time()) / scale));
  }
  for (const auto& timed : q.real) {
    const auto task = timed.entry.task.lock();
    if (!task || !Queues::current(timed.entry, *task)) continue;
    const detail::FrameClock clock{task->time};
    due = std::min(due, std::max(0.0, timed.target - clock.unscaledTime()));
  }
  return due;
}

std::size_t RoutineRunner::liveCount() const {
  std::size_t live = 0;
  for (const auto& [key, list] : queues_->hosts)
    live += static_cast<std::size_t>(
        std::count_if(list.tasks.begin(), list.tasks.end(), [](const auto& t) { return !t->done && !t->stopped; }));
  return live;
}

}  // namespace engine
