#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

// Reads or writes one property in a file. Types that need more than a plain field (a value
// given in pieces, a warning naming the object) overload it in their own namespace.
template <typename T>
void reflectValue(FieldVisitor& f, const char* name, T& field, Component&) {
  f(name, field);
}

// Another value than `value`, for tests that change every property. Types of properties
// without a plain rule here overload it in their own namespace.
inline bool otherValue(bool value, const Component&) { return !value; }
template <typename T>
requires std::is_arithmetic_v<T> T otherValue(T value, const Component&) {
  if constexpr (std::is_floating_point_v<T>) {
    return value >= T(0.5) ? value - T(0.25) : value + T(0.25);
  } else {
    return value + 1;
  }
}
template <typename T>
requires std::is_enum_v<T> T otherValue(T value, const Component&) {
  // The next enumerator; past the last one the file form gives back the first.
  const T next = static_cast<T>(static_cast<std::underlying_type_t<T>>(value) + 1);
  return nlohmann::json(next).template get<T>();
}
inline std::string otherValue(const std::string& value, const Component&) {
  return value == "Circle" ? "Ring" : "Circle";
}
inline Color otherValue(Color value, const Component&) {
  return value == Color::black() ? Color::white() : Color::black();
}
inline Vector2 otherValue(Vector2 value, const Component&) { return value + Vector2{7, 5}; }
inline Vector3 otherValue(Vector3 value, const Component&) { return value + Vector3{7, 5, 0}; }
template <typename T>
Ref<T> otherValue(const Ref<T>& value, const Component& owner) {
  if (value) return {};
  for (const auto& child : owner.gameObject().children())
    if (auto found = child->GetComponent<T>()) return found;
  return owner.gameObject().GetComponent<T>();
}

// One drawn property of a component class: its key in files (or none, for run-time state),
// how it is read and written there, and how to give it another value through its setter.
struct DrawnProperty {
  const char* name;
  bool inFiles;
  void (*reflect)(Component& component, FieldVisitor& f, const char* name);
  void (*change)(Component& component);

  template <typename C, auto Field, auto Setter>
  static DrawnProperty make(const char* name, bool inFiles) {
    return {name, inFiles,
            [](Component& component, FieldVisitor& f, const char* key) {
              reflectValue(f, key, static_cast<C&>(component).*Field, component);
            },
            [](Component& component) {
              C& self = static_cast<C&>(component);
              (self.*Setter)(otherValue(self.*Field, component));
            }};
  }
};

// The drawn properties a class declares, after those of the class it derives from.
class DrawnProperties {
 public:
  explicit DrawnProperties(const DrawnProperties* base) : base_(base) {}

  bool add(const DrawnProperty& property) {
    own_.push_back(property);
    return true;
  }
  const std::vector<DrawnProperty>& own() const { return own_; }
  // The base classes' first.
  std::vector<DrawnProperty> all() const {
    std::vector<DrawnProperty> out = base_ ? base_->all() : std::vector<DrawnProperty>{};
    out.insert(out.end(), own_.begin(), own_.end());
    return out;
  }
  // This class's own properties that are kept in files (for its Reflect).
  void reflect(Component& component, FieldVisitor& f) const {
    for (const auto& p : own_)
      if (p.inFiles) p.reflect(component, f, p.name);
  }

 private:
  const DrawnProperties* base_;
  std::vector<DrawnProperty> own_;
};

namespace detail {
template <typename Base>
const DrawnProperties* drawnPropertiesOf() {
  if constexpr (requires { Base::drawnProperties(); }) {
    return &Base::drawnProperties();
  } else {
    return nullptr;
  }
}
// Small values are handed out by value, the rest by reference.
template <typename T>
using DrawnGet = std::conditional_t<std::is_trivially_copyable_v<T> && sizeof(T) <= 16, T, const T&>;
}  // namespace detail

}  // namespace engine

// Opens the list of drawn properties of a class (before its property lines); Base is the class it
// derives from.
#define ENGINE_DRAWN_PROPERTIES(Self, Base)                                                   \
 public:                                                                                      \
  static ::engine::DrawnProperties& drawnProperties() {                                       \
    static ::engine::DrawnProperties list(::engine::detail::drawnPropertiesOf<Base>());       \
    return list;                                                                              \
  }                                                                                           \
  const ::engine::DrawnProperties* properties() const override { return &drawnProperties(); } \
                                                                                              \
 private:                                                                                     \
  using DrawnSelf = Self;

#define ENGINE_DRAWN_ROW_(name, setter, inFiles)                  \
  static inline const bool name##Listed_ = drawnProperties().add( \
      ::engine::DrawnProperty::make<DrawnSelf, &DrawnSelf::name##_, &DrawnSelf::setter>(#name, inFiles));

#define ENGINE_DRAWN_FIELD_(inFiles, Type, name, setter, ...) \
 private:                                                     \
  Type name##_ = __VA_ARGS__;                                 \
  ENGINE_DRAWN_ROW_(name, setter, inFiles)

#define ENGINE_DRAWN_ACCESS_(inFiles, Type, name, setter, ...)      \
 public:                                                            \
  ::engine::detail::DrawnGet<Type> name() const { return name##_; } \
  void setter(Type value) { setDrawn(name##_, std::move(value)); }  \
  ENGINE_DRAWN_FIELD_(inFiles, Type, name, setter, __VA_ARGS__)

// A drawn property kept in files, one line each: the field `name_` (set to the default),
// the getter `name()`, the setter that marks the drawing changed when the value differs, and
// the property's row. Leaves the class in its private part.
#define ENGINE_DRAWN(Type, name, setter, ...) ENGINE_DRAWN_ACCESS_(true, Type, name, setter, __VA_ARGS__)

// The same with a setter written by hand (declared before this line; it must assign
// through setDrawn): for values that are clamped or carry a cache.
#define ENGINE_DRAWN_OWN_SETTER(Type, name, setter, ...)            \
 public:                                                            \
  ::engine::detail::DrawnGet<Type> name() const { return name##_; } \
  ENGINE_DRAWN_FIELD_(true, Type, name, setter, __VA_ARGS__)

// Only the field and the row, kept in files: getter and setter written by hand before it.
#define ENGINE_DRAWN_FIELD(Type, name, setter, ...) ENGINE_DRAWN_FIELD_(true, Type, name, setter, __VA_ARGS__)

// A drawn property set by code only, never read from files.
#define ENGINE_DRAWN_RUNTIME(Type, name, setter, ...) ENGINE_DRAWN_ACCESS_(false, Type, name, setter, __VA_ARGS__)

// Run-time state that changes the drawing (a widget's pressed look): not in files; the field
// and its marking setter are private to the class.
#define ENGINE_DRAWN_STATE(Type, name, setter, ...)                \
 private:                                                          \
  void setter(Type value) { setDrawn(name##_, std::move(value)); } \
  ENGINE_DRAWN_FIELD_(false, Type, name, setter, __VA_ARGS__)
