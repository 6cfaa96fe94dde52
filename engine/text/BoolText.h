#pragma once

namespace engine {

// A boolean as logs, stored values and sent parameters spell it: "True" or "False".
constexpr const char* boolText(bool value) { return value ? "True" : "False"; }

}  // namespace engine
