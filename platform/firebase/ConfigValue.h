#pragma once

#include <cstdint>
#include <string>

namespace platform::firebase {

// Where a remote configuration value came from.
enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

const char* ToString(ValueSource source);

// One value of the remote configuration client, always held as text. The numeric and
// boolean readers are the SDK's own conversions: they never fail, an unreadable text gives
// 0, 0.0 or false.
class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

  const std::string& StringValue() const { return text_; }
  // Decimal digits with an optional sign and surrounding white space.
  std::int64_t LongValue() const;
  // A decimal number with "." as the point, optionally with an exponent.
  double DoubleValue() const;
  // True for "1", "true", "t", "yes", "y", "on" in any letter case.
  bool BooleanValue() const;
  ValueSource Source() const { return source_; }

 private:
  std::string text_;
  ValueSource source_ = ValueSource::StaticValue;
};

}  // namespace platform::firebase
