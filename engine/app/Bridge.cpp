/*
 * Keeps a process-wide table of named classes and forwards static calls and field reads to them.
 * The mutex guards the table alone: a call copies the shared pointer out under the lock and runs
 * the implementation after releasing it. The implementation may therefore use the bridge itself,
 * and it stays alive through the call even if it is unregistered meanwhile.
 */
#include "engine/app/Bridge.h"

#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Registry {
  std::mutex mutex;
  // The transparent comparison lets find take a string_view without building a string.
  std::map<std::string, std::shared_ptr<BridgeClass>, std::less<>> classes;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

std::shared_ptr<BridgeClass> lookup(std::string_view className) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  auto it = reg.classes.find(className);
  return it == reg.classes.end() ? nullptr : it->second;
}

}  // namespace

void Bridge::registerClass(std::string className, std::shared_ptr<BridgeClass> implementation) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  // A second registration under the same name replaces the first. A null implementation is stored
  // but counts as not registered, because lookup then returns null.
  reg.classes.insert_or_assign(std::move(className), std::move(implementation));
}

void Bridge::unregisterClass(std::string_view className) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  if (auto it = reg.classes.find(className); it != reg.classes.end()) reg.classes.erase(it);
}

bool Bridge::hasClass(std::string_view className) { return lookup(className) != nullptr; }

BridgeValue Bridge::callStatic(std::string_view className, std::string_view method, std::span<const BridgeValue> args) {
  auto target = lookup(className);
  if (!target) {
    Log::error("Bridge: class not found: " + std::string(className));
    return {};
  }
  auto result = target->callStatic(method, args);
  // An empty optional means there is no such method. A method that merely returns nothing yields a
  // monostate value and logs no error.
  if (!result) {
    Log::error("Bridge: no method " + std::string(method) + " in " + std::string(className));
    return {};
  }
  return *result;
}

BridgeValue Bridge::getStatic(std::string_view className, std::string_view field) {
  auto target = lookup(className);
  if (!target) {
    Log::error("Bridge: class not found: " + std::string(className));
    return {};
  }
  auto result = target->getStatic(field);
  if (!result) {
    Log::error("Bridge: no field " + std::string(field) + " in " + std::string(className));
    return {};
  }
  return *result;
}

void Bridge::reset() {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  reg.classes.clear();
}

std::string BridgeText(const BridgeValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return {};
}

// Only flags and integers can be true: the integer 2 gives true, while the double 1.0 and the text
// "true" give false.
bool BridgeBool(const BridgeValue& value) {
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  if (const auto* number = std::get_if<std::int64_t>(&value)) return *number != 0;
  return false;
}

}  // namespace engine
