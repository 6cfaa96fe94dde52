#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Keys game code can react to. The names are those printed by ToString and read by
// ParseKeyCode (scripts: `key Escape`).
enum class KeyCode {
  None,
  Escape,
  Return,
  Space,
  Backspace,
  Tab,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

const char* ToString(KeyCode key);
// The names of ToString (any letter case), and the aliases "Enter" (Return), "Back" (Escape,
// the phone's back button), "Up", "Down", "Left", "Right", single letters and digits.
std::optional<KeyCode> ParseKeyCode(std::string_view name);

}  // namespace engine
