/*
 * Numbers objects upward from 1 with an atomic counter shared by all threads.
 */
#include <atomic>

#include "engine/scene/Ref.h"

namespace engine {
namespace {
std::atomic<int> nextInstanceId{0};
}

Object::Object() : instanceId_(++nextInstanceId) {}

}  // namespace engine
