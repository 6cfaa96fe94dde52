#pragma once

#include <coroutine>
#include <memory>

#include "engine/routines/Routine.h"

namespace engine {

// A started routine inside the runner (internal to the routines module): the chain of
// frames from the top routine to the innermost suspended one, what it waits for, its host.
struct RoutineTask {
  Routine top;  // owns the top frame; each frame owns the routine it awaits
  std::weak_ptr<RoutineHost> host;
  const TimeState* time = nullptr;  // the clock its waits read
  std::coroutine_handle<> leaf;     // the innermost suspended routine
  detail::RoutineWait wait;
  bool done = false;
  bool stopped = false;
  bool executing = false;
};

}  // namespace engine
