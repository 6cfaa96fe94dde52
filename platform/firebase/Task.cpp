/*
 * Maps a task status to its name.
 */
#include "platform/firebase/Task.h"

namespace platform::firebase {

const char* ToString(TaskStatus status) {
  switch (status) {
    case TaskStatus::Pending: return "Pending";
    case TaskStatus::Completed: return "Completed";
    case TaskStatus::Faulted: return "Faulted";
    case TaskStatus::Cancelled: return "Cancelled";
  }
  // Reached only by a value outside the enumerators, which then reads as pending.
  return "Pending";
}

}  // namespace platform::firebase
