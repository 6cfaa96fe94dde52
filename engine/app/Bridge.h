#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A value crossing the bridge to platform code: nothing, a flag, a number or a text.
using BridgeValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

// One platform class reachable by its full name (for example "com.maker.consent.ConsentPlugin").
// On Android this would wrap a Java class; on the desktop, a stand-in from platform/.
class BridgeClass {
 public:
  virtual ~BridgeClass() = default;
  // Calls a static method; nullopt when the class has no such method.
  virtual std::optional<BridgeValue> callStatic(std::string_view method, std::span<const BridgeValue> args) = 0;
  // Reads a static field; nullopt when the class has no such field.
  virtual std::optional<BridgeValue> getStatic(std::string_view /*field*/) { return std::nullopt; }
};

// The one way game code reaches platform classes. Classes are registered by name; a call to
// an unknown class or method logs an error and answers nothing, as a failed bridge call would.
class Bridge {
 public:
  static void registerClass(std::string className, std::shared_ptr<BridgeClass> implementation);
  static void unregisterClass(std::string_view className);
  static bool hasClass(std::string_view className);
  static BridgeValue callStatic(std::string_view className, std::string_view method,
                                std::span<const BridgeValue> args = {});
  static BridgeValue getStatic(std::string_view className, std::string_view field);
  static void reset();
};

// Text of a bridge value ("" when it holds none or not a text).
std::string BridgeText(const BridgeValue& value);
bool BridgeBool(const BridgeValue& value);

}  // namespace engine
