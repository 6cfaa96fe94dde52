#pragma once

#include "engine/math/Affine2.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/DrawnProperty.h"

namespace engine {

// The orthographic view of world-space objects (sprites, particles, bodies): it shows
// 2 x orthographicSize world units from bottom to top, centred on its object's position.
// Screen-overlay canvases are drawn over it. Without a camera the view is centred at 0.
class Camera : public Component {
 public:
  static constexpr Color defaultBackground() { return {0.09f, 0.11f, 0.2f, 1.0f}; }

  ENGINE_DRAWN_PROPERTIES(Camera, Component)
  ENGINE_DRAWN(float, orthographicSize, setOrthographicSize, 5.0f)
  ENGINE_DRAWN(Color, backgroundColor, setBackgroundColor, defaultBackground())

 public:
  int pixelWidth() const;
  int pixelHeight() const;

  // The first active camera of the current world, or null.
  static Camera* main();
  // World units -> screen pixels for a camera (or the default view when null).
  static Affine2 worldToScreen(const Camera* camera, int screenWidth, int screenHeight);

  void Reflect(FieldVisitor& f) override;
};

}  // namespace engine
