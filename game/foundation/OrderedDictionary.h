#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace Velquiz {

// A dictionary that enumerates its entries in the order they were first added, as the
// stored dictionaries are written. Lookups go through a hash index over the keys; entries
// are never moved once added (they live in a deque), so the index refers to them in place.
// There is no removal: nothing in the store removes a key.
template <class TKey, class TValue>
class OrderedDictionary {
  // Text keys are looked up by view, so a lookup never builds a string.
  static constexpr bool kTextKey = std::is_same_v<TKey, std::string>;
  using KeyView = std::conditional_t<kTextKey, std::string_view, TKey>;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const KeyView& key) const { return std::hash<KeyView>{}(key); }
  };

 public:
  using key_type = TKey;
  using mapped_type = TValue;
  using value_type = std::pair<const TKey, TValue>;
  using Entries = std::deque<value_type>;
  using iterator = typename Entries::iterator;
  using const_iterator = typename Entries::const_iterator;
  using size_type = std::size_t;

  OrderedDictionary() = default;
  OrderedDictionary(std::initializer_list<value_type> entries) {
    for (const auto& [key, value] : entries) insert_or_assign(key, value);
  }
  OrderedDictionary(const OrderedDictionary& other) { *this = other; }
  OrderedDictionary& operator=(const OrderedDictionary& other) {
    if (this == &other) return *this;
    clear();
    for (const auto& [key, value] : other) emplace(key, value);
    return *this;
  }
  // A moved deque keeps its elements where they are, so the index stays valid.
  OrderedDictionary(OrderedDictionary&&) noexcept = default;
  OrderedDictionary& operator=(OrderedDictionary&&) noexcept = default;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_type size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() {
    index_.clear();
    entries_.clear();
  }

  iterator find(const KeyView& key) {
    const auto hit = index_.find(key);
    return hit == index_.end() ? entries_.end() : entries_.begin() + static_cast<std::ptrdiff_t>(hit->second);
  }
  const_iterator find(const KeyView& key) const {
    const auto hit = index_.find(key);
    return hit == index_.end() ? entries_.end() : entries_.begin() + static_cast<std::ptrdiff_t>(hit->second);
  }
  size_type count(const KeyView& key) const { return index_.count(key); }
  bool contains(const KeyView& key) const { return index_.count(key) != 0; }

  // Adds at the end; an existing key keeps its place and its value. Like std::map::emplace.
  template <class K, class V>
  std::pair<iterator, bool> emplace(K&& key, V&& value) {
    if (const auto hit = index_.find(KeyView(key)); hit != index_.end())
      return {entries_.begin() + static_cast<std::ptrdiff_t>(hit->second), false};
    entries_.emplace_back(std::forward<K>(key), std::forward<V>(value));
    index_.emplace(KeyView(entries_.back().first), entries_.size() - 1);
    return {entries_.end() - 1, true};
  }
  // Adds at the end, or replaces the value of an existing key in its place.
  template <class K, class V>
  std::pair<iterator, bool> insert_or_assign(K&& key, V&& value) {
    if (const auto hit = index_.find(KeyView(key)); hit != index_.end()) {
      auto at = entries_.begin() + static_cast<std::ptrdiff_t>(hit->second);
      at->second = std::forward<V>(value);
      return {at, false};
    }
    return emplace(TKey(std::forward<K>(key)), std::forward<V>(value));
  }
  TValue& operator[](const KeyView& key) {
    if (auto at = find(key); at != end()) return at->second;
    return emplace(TKey(key), TValue{}).first->second;
  }

  // Equal content, whatever the order.
  friend bool operator==(const OrderedDictionary& a, const OrderedDictionary& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
      const auto other = b.find(KeyView(key));
      if (other == b.end() || !(other->second == value)) return false;
    }
    return true;
  }

 private:
  Entries entries_;
  std::unordered_map<KeyView, std::size_t, Hash, std::equal_to<>> index_;
};

}  // namespace Velquiz
