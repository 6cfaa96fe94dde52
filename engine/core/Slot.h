#pragma once

#include <utility>

namespace engine {

// A place where one part offers an interface to parts that cannot include it. Whoever offers
// it keeps the Installation that install() returns; the slot reads empty again when that
// installation goes (or is reset), so nothing points at an owner that is gone.
//
// A later installation stands in front of an earlier live one (a test's stand-in in front of
// the scene's component, whichever came first in time of installing); when it goes, the one
// behind it is back. Installations may go in any order.
//
// Slots hold only a pointer and are constant-initialised: declare them `constinit`, and they
// are ready before any constructor of static storage runs. Main thread only.
template <typename T>
class Slot {
 public:
  class [[nodiscard]] Installation {
   public:
    Installation() = default;
    Installation(Installation&& other) noexcept { take(other); }
    Installation& operator=(Installation&& other) noexcept {
      if (this != &other) {
        reset();
        take(other);
      }
      return *this;
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
    ~Installation() { reset(); }

    // Leaves the slot; the installation before it, if still there, is offered again.
    void reset() {
      if (!slot_) return;
      if (older_) older_->newer_ = newer_;
      if (newer_) {
        newer_->older_ = older_;
      } else {
        slot_->newest_ = older_;
      }
      slot_ = nullptr;
      value_ = nullptr;
      older_ = newer_ = nullptr;
    }
    bool installed() const { return slot_ != nullptr; }

   private:
    friend class Slot;
    Installation(Slot& slot, T& value) : slot_(&slot), value_(&value), older_(slot.newest_) {
      if (older_) older_->newer_ = this;
      slot.newest_ = this;
    }
    // Moves `other`'s place in the chain to this object.
    void take(Installation& other) {
      slot_ = std::exchange(other.slot_, nullptr);
      value_ = std::exchange(other.value_, nullptr);
      older_ = std::exchange(other.older_, nullptr);
      newer_ = std::exchange(other.newer_, nullptr);
      if (!slot_) return;
      if (older_) older_->newer_ = this;
      if (newer_) {
        newer_->older_ = this;
      } else {
        slot_->newest_ = this;
      }
    }

    Slot* slot_ = nullptr;
    T* value_ = nullptr;
    Installation* older_ = nullptr;
    Installation* newer_ = nullptr;
  };

  constexpr Slot() = default;
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

  Installation install(T& value) { return Installation(*this, value); }
  // What the newest live installation offers; null while there is none.
  T* get() const { return newest_ ? newest_->value_ : nullptr; }

 private:
  Installation* newest_ = nullptr;
};

}  // namespace engine
