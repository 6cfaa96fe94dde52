#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace platform::firebase {

// One named parameter of an analytics event: a whole number, a number or a text.
struct Parameter {
  std::string name;
  std::variant<std::int64_t, double, std::string> value;

  Parameter(std::string n, std::int64_t v) : name(std::move(n)), value(v) {}
  Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
  Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  bool operator==(const Parameter&) const = default;
};

// The backend SDK's analytics client.
class Analytics {
 public:
  // Predefined parameter names of the client.
  static constexpr const char* ParameterItemId = "item_id";
  static constexpr const char* ParameterItemName = "item_name";

  virtual ~Analytics() = default;
  // Hands one event to the client, which delivers it on its own. Any thread.
  virtual void LogEvent(std::string_view name, std::span<const Parameter> parameters) = 0;
};

}  // namespace platform::firebase
