/*
 * Moves component fields to and from JSON through one visitor, whose mode decides the direction of
 * each call. Compile-time traits sort fields into single references, vectors of references and
 * plain values. References pass through a resolver that works on game objects, so a component
 * reference is stored as its object and looked up again by type when read.
 */
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

// Turns object references into their stored form and back: by path in scene and prefab files,
// by instance id when a tree is cloned.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  virtual GameObject* resolve(const nlohmann::json& reference) = 0;
  // Gets null for an empty reference, so implementations must accept it.
  virtual nlohmann::json encode(const GameObject* target) = 0;
};

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};
template <typename T>
struct IsRefVector : std::false_type {};
template <typename T>
struct IsRefVector<std::vector<Ref<T>>> : std::true_type {};

// The values set on a component, visited by name. One Reflect function per component serves
// both reading (files, clones) and writing (clones).
class FieldVisitor {
 public:
  enum class Mode { Read, Write };

  // The data and the resolver are held by reference and must outlive the visitor; the owner text
  // is used only in warnings.
  FieldVisitor(Mode mode, nlohmann::json& data, ReferenceResolver& resolver, std::string owner)
      : mode_(mode), data_(data), resolver_(resolver), owner_(std::move(owner)) {}

  Mode mode() const { return mode_; }
  bool reading() const { return mode_ == Mode::Read; }

  template <typename T>
  void operator()(std::string_view name, T& field) {
    const std::string key(name);
    if (mode_ == Mode::Write) {
      data_[key] = write(field);
      return;
    }
    if (!data_.is_object()) return;
    auto it = data_.find(key);
    // A missing key leaves the field as it was, so defaults set by the component survive.
    if (it == data_.end()) return;
    // A value of the wrong type costs only this field: the error is logged and the visit goes on
    // to the next one.
    try {
      read(*it, field);
    } catch (const std::exception& e) {
      Log::warning("Field '" + key + "' of " + owner_ + " could not be read: " + e.what());
    }
  }

 private:
  template <typename T>
  nlohmann::json write(const T& field) {
    if constexpr (IsRef<T>::value) {
      return encodeRef(field);
    } else if constexpr (IsRefVector<T>::value) {
      nlohmann::json out = nlohmann::json::array();
      for (const auto& item : field) out.push_back(encodeRef(item));
      return out;
    } else {
      return nlohmann::json(field);
    }
  }

  template <typename T>
  void read(const nlohmann::json& value, T& field) {
    if constexpr (IsRef<T>::value) {
      field = decodeRef<typename RefTarget<T>::type>(value);
    } else if constexpr (IsRefVector<T>::value) {
      using Target = typename RefTarget<typename T::value_type>::type;
      // Filled aside and moved in at the end, so an exception halfway leaves the old vector
      // intact. Entries that resolve to nothing stay as empty references, which keeps the
      // positions: three stored items give three elements.
      T out;
      for (const auto& item : value) out.push_back(decodeRef<Target>(item));
      field = std::move(out);
    } else {
      field = value.get<T>();
    }
  }

  // Left undefined for other types, so asking for the target of something that is not a Ref fails
  // to compile.
  template <typename R>
  struct RefTarget;
  template <typename U>
  struct RefTarget<Ref<U>> {
    using type = U;
  };

  template <typename U>
  nlohmann::json encodeRef(const Ref<U>& ref) {
    if constexpr (std::is_same_v<U, GameObject>) {
      return resolver_.encode(ref.get());
    } else {
      return resolver_.encode(ref ? &ref->gameObject() : nullptr);
    }
  }

  template <typename U>
  Ref<U> decodeRef(const nlohmann::json& value) {
    // A stored null is a deliberately empty reference and gives no warning, unlike one that
    // resolves to no object.
    if (value.is_null()) return {};
    GameObject* target = resolver_.resolve(value);
    if (!target) {
      Log::warning("Reference " + value.dump() + " of " + owner_ + " points at no object");
      return {};
    }
    if constexpr (std::is_same_v<U, GameObject>) {
      return target->ref();
    } else {
      // Gives the first component of this type that is not destroyed, or an empty reference if the
      // object has none.
      return target->GetComponent<U>();
    }
  }

  Mode mode_;
  nlohmann::json& data_;
  ReferenceResolver& resolver_;
  std::string owner_;
};

}  // namespace engine
