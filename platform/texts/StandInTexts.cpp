/*
 * Keeps one lookup function for the whole process and falls back to the caller's English text.
 */
#include "platform/texts/StandInTexts.h"

#include <utility>

namespace platform::texts {
namespace {

StandInTexts::Lookup& lookup() {
  static StandInTexts::Lookup instance;
  return instance;
}

}  // namespace

void StandInTexts::setLookup(Lookup value) { lookup() = std::move(value); }

std::string StandInTexts::get(std::string_view key, std::string_view english) {
  // Calling an unset std::function throws, so it is tested first.
  std::string text = lookup() ? lookup()(key) : std::string();
  return text.empty() ? std::string(english) : text;
}

}  // namespace platform::texts
