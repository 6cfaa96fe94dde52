#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Canvas;
class GameObject;
class RectTransform;
}  // namespace engine

namespace Velquiz {

// Builds a blocking message window at run time: a canvas over the game, a dark shade over the
// whole screen and a white box with the message. Nothing removes it; it is for a state the
// player cannot continue from. Nothing in the game calls it.
class UIHelper : public engine::Component {
 public:
  static constexpr int SORTING_ORDER = 90;

  // The window with `message`, on a new canvas.
  void ShowUnhideableWindow(std::string_view message);
  // A new root object with a screen-overlay canvas bound to the main camera (order 90), scaled
  // with the screen from the camera's pixel size, matching the width.
  engine::Ref<engine::Canvas> CreateCanvas();
  // A new child of `parent`, w x h (the camera's pixel size when both are -1), centred.
  engine::Ref<engine::RectTransform> CreateRect(engine::GameObject& parent, float w, float h);
  // The white sprite the shade is drawn with, made on first use.
  const std::string& spriteZero();

  // The name of the sprite spriteZero made; empty until then.
  std::string _sprZero;
};

}  // namespace Velquiz
