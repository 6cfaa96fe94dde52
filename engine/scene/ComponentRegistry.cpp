/*
 * Fills two maps at registration, name to factory and class to name, so that a component can be
 * built from a name and an instance can be traced back to it.
 */
#include "engine/scene/ComponentRegistry.h"

#include <map>
#include <typeinfo>

#include "engine/scene/Component.h"

namespace engine {
namespace {

struct Entry {
  std::type_index type;
  ComponentRegistry::Factory factory;
};

struct Tables {
  std::map<std::string, Entry, std::less<>> byName;
  std::map<std::type_index, std::string> byType;
};

// Built on first use, so registrations made by static objects in other source files work in
// whatever order those are initialized.
Tables& tables() {
  static Tables instance;
  return instance;
}

}  // namespace

void ComponentRegistry::add(std::string name, std::type_index type, Factory factory) {
  auto& t = tables();
  // Copies the name before the next line moves it away, so this order must stay.
  t.byType.insert_or_assign(type, name);
  t.byName.insert_or_assign(std::move(name), Entry{type, std::move(factory)});
}

std::shared_ptr<Component> ComponentRegistry::create(std::string_view name) {
  auto& t = tables();
  auto it = t.byName.find(name);
  if (it == t.byName.end()) return nullptr;
  return it->second.factory();
}

bool ComponentRegistry::has(std::string_view name) { return tables().byName.contains(name); }

std::string ComponentRegistry::nameOf(const Component& component) {
  auto& t = tables();
  // Matches the runtime class exactly: an unregistered subclass of a registered class gives an
  // empty name.
  auto it = t.byType.find(std::type_index(typeid(component)));
  return it == t.byType.end() ? std::string() : it->second;
}

std::vector<std::string> ComponentRegistry::names() {
  std::vector<std::string> out;
  for (const auto& [name, entry] : tables().byName) out.push_back(name);
  return out;
}

}  // namespace engine
