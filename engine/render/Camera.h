#pragma once

#include "engine/math/Affine2.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// The orthographic view of world-space objects (sprites, particles, bodies): it shows
// 2 x orthographicSize world units from bottom to top, centred on its object's position.
// Screen-overlay canvases are drawn over it. Without a camera the view is centred at 0.
class Camera : public Component {
 public:
  float orthographicSize() const { return orthographicSize_; }
  void setOrthographicSize(float value) { setDrawn(orthographicSize_, value); }
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color value) { setDrawn(backgroundColor_, value); }
  int pixelWidth() const;
  int pixelHeight() const;

  // The first active camera of the current world, or null.
  static Camera* main();
  // World units -> screen pixels for a camera (or the default view when null).
  static Affine2 worldToScreen(const Camera* camera, int screenWidth, int screenHeight);
  static constexpr Color defaultBackground() { return {0.09f, 0.11f, 0.2f, 1.0f}; }

  void Reflect(FieldVisitor& f) override;

 private:
  float orthographicSize_ = 5.0f;
  Color backgroundColor_ = defaultBackground();
};

}  // namespace engine
