#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

// Builds components by class name (scene files, clones) and names the class of a component.
class ComponentRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Component>()>;

  static void add(std::string name, std::type_index type, Factory factory);
  static std::shared_ptr<Component> create(std::string_view name);
  static bool has(std::string_view name);
  // The registered class name of a component; empty when its class is not registered.
  static std::string nameOf(const Component& component);
  static std::vector<std::string> names();
};

template <typename T>
struct ComponentRegistration {
  explicit ComponentRegistration(const char* name) {
    ComponentRegistry::add(name, std::type_index(typeid(T)), [] { return std::make_shared<T>(); });
  }
};

}  // namespace engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
// Registers a component class under its simple name; place it in the class's .cpp file. The
// only way components are registered: the libraries holding them are linked whole
// (WHOLE_ARCHIVE in CMake), so no registration is dropped.
#define ENGINE_REGISTER_COMPONENT(Type, Name)                                                        \
  namespace {                                                                                        \
  const ::engine::ComponentRegistration<Type> ENGINE_CONCAT(componentRegistration_, __LINE__){Name}; \
  }
