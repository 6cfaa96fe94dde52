#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/scene/Component.h"

namespace engine {
namespace detail {

constexpr int kCastSlots = 512;

// For target type T: per component class, the offset from the Component base to T (or none),
// found once by dynamic_cast. The offset is fixed for a given complete class. Entries are 0
// while unknown, 2 for none, and 2 * offset + 1 otherwise.
template <typename T>
struct CastTable {
  static inline std::array<std::atomic<std::int32_t>, kCastSlots> entries{};
};

}  // namespace detail

// dynamic_cast<T*> for components, without run-time type information on the repeated path.
template <typename T, typename C>
T* component_cast(C* component) {
  static_assert(std::is_base_of_v<Component, std::remove_cv_t<C>>);
  using Target = std::remove_cv_t<T>;
  if (!component) return nullptr;
  auto* base = const_cast<Component*>(static_cast<const Component*>(component));
  if constexpr (std::is_same_v<Target, Component>) {
    return base;
  } else {
    const int slot = base->typeSlot();
    if (slot < 0 || slot >= detail::kCastSlots) return dynamic_cast<T*>(component);
    auto& entry = detail::CastTable<Target>::entries[static_cast<std::size_t>(slot)];
    std::int32_t code = entry.load(std::memory_order_relaxed);
    if (code == 0) {
      auto* found = dynamic_cast<Target*>(base);
      code = found ? 2 * static_cast<std::int32_t>(reinterpret_cast<const char*>(found) -
                                                   reinterpret_cast<const char*>(base)) +
                         1
                   : 2;
      entry.store(code, std::memory_order_relaxed);
    }
    if (code == 2) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(base) + (code - 1) / 2);
  }
}

}  // namespace engine
