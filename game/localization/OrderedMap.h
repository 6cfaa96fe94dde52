#pragma once

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace NimbLocalization {

// A map that iterates in insertion order. The translation table keeps its languages in
// header order and its keys in file order, and the writer reproduces both. Iteration is
// read-only so that keys and the index cannot drift apart; values change through [] or find.
template <class Key, class Value>
class OrderedMap {
 public:
  using value_type = std::pair<Key, Value>;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  // The value of `key`, added default-made at the end when missing.
  Value& operator[](const Key& key) {
    if (Value* found = find(key)) return *found;
    index_.emplace(key, items_.size());
    return items_.emplace_back(key, Value{}).second;
  }

  // Adds at the end; false, with nothing changed, when the key is already there.
  bool emplace(const Key& key, Value value) {
    if (!index_.emplace(key, items_.size()).second) return false;
    items_.emplace_back(key, std::move(value));
    return true;
  }

  Value* find(const Key& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  const Value* find(const Key& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  bool contains(const Key& key) const { return index_.contains(key); }

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.items_ == b.items_; }

 private:
  std::vector<value_type> items_;
  std::map<Key, std::size_t> index_;
};

}  // namespace NimbLocalization
