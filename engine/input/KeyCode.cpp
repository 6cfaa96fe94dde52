#include "engine/input/KeyCode.h"
#include "engine/text/AsciiCase.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace engine {
namespace {

constexpr std::array<const char*, 63> kNames = {
    "None",   "Escape",   "Return",  "Space",     "Backspace", "Tab",        "Delete", "Home",   "End",
    "PageUp", "PageDown", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "A",      "B",      "C",
    "D",      "E",        "F",       "G",         "H",         "I",          "J",      "K",      "L",
    "M",      "N",        "O",       "P",         "Q",         "R",          "S",      "T",      "U",
    "V",      "W",        "X",       "Y",         "Z",         "Alpha0",     "Alpha1", "Alpha2", "Alpha3",
    "Alpha4", "Alpha5",   "Alpha6",  "Alpha7",    "Alpha8",    "Alpha9",     "F1",     "F2",     "F3",
    "F4",     "F5",       "F6",      "F7",        "F8",        "F9",         "F10",    "F11",    "F12"};
// Ties the table's length to the enum, so adding a key without extending the table fails to
// compile. It cannot notice a wrong order, which would silently mislabel keys.
static_assert(kNames.size() == static_cast<std::size_t>(KeyCode::F12) + 1);

}  // namespace

const char* ToString(KeyCode key) {
  const auto index = static_cast<std::size_t>(key);
  return index < kNames.size() ? kNames[index] : "None";
}

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (equalsIgnoringCase(name, kNames[i])) return static_cast<KeyCode>(i);
  static const std::pair<std::string_view, KeyCode> aliases[] = {
      {"Enter", KeyCode::Return},    {"Back", KeyCode::Escape},    {"Esc", KeyCode::Escape},
      {"Up", KeyCode::UpArrow},      {"Down", KeyCode::DownArrow}, {"Left", KeyCode::LeftArrow},
      {"Right", KeyCode::RightArrow}};
  for (const auto& [alias, key] : aliases)
    if (equalsIgnoringCase(name, alias)) return key;
  if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
  return std::nullopt;
}

}  // namespace engine
