/*
 * Puts the prefix before a message, adding nothing between the two.
 */
#include "engine/core/PrefixedLog.h"

namespace engine {

std::string PrefixedLog::line(std::string_view message) const {
  std::string out;
  out.reserve(prefix_.size() + message.size());
  out += prefix_;
  out += message;
  return out;
}

}  // namespace engine
