#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/routines/Routine.h"

namespace engine {

inline constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

// A started routine inside the runner (internal to the routines module): the chain of
// frames from the top routine to the innermost suspended one, what it waits for, its host.
struct RoutineTask : std::enable_shared_from_this<RoutineTask> {
  Routine top;  // owns the top frame; each frame owns the routine it awaits
  std::weak_ptr<RoutineHost> host;
  const TimeState* time = nullptr;  // the clock its waits read
  std::coroutine_handle<> leaf;     // the innermost suspended routine
  detail::RoutineWait wait;
  bool done = false;
  bool stopped = false;
  bool executing = false;

  // The runner's bookkeeping.
  std::uint64_t order = 0;               // start order: routines ready in the same frame resume in it
  std::uint64_t waitSerial = 0;          // which filing of a wait is current (older queue entries are stale)
  const RoutineHost* hostKey = nullptr;  // the host it was started on, as its list is keyed
  std::size_t hostSlot = 0;              // position in that list (kNoSlot once taken out)
  bool queuedToEnd = false;              // in the list of ended routines the next sweep releases
  bool released = false;                 // swept: no longer in any list of the runner
};

}  // namespace engine
