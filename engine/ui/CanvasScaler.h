#pragma once

#include <nlohmann/json.hpp>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/DrawnProperty.h"

namespace engine {

// How a canvas maps its units to screen pixels.
// ConstantPixelSize: one unit is scaleFactor pixels. ScaleWithScreenSize: the canvas is laid
// out for referenceResolution and scaled to the screen, matching its width (match 0), its
// height (match 1) or a blend (geometric); Expand and Shrink keep all of it visible or fill
// the screen. With matchByShape the match follows the screen's shape instead: width on screens
// narrower than the reference, height on wider ones, so that the whole reference rectangle
// is always on screen and the extra room goes to the long side. ConstantPhysicalSize: units are 1/96 inch on the
// screen's density.
class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ENGINE_DRAWN_PROPERTIES(CanvasScaler, Component)
  ENGINE_DRAWN(ScaleMode, uiScaleMode, setUiScaleMode, ScaleMode::ConstantPixelSize)
  ENGINE_DRAWN(float, scaleFactor, setScaleFactor, 1.0f)
  ENGINE_DRAWN(float, referencePixelsPerUnit, setReferencePixelsPerUnit, 100.0f)
  ENGINE_DRAWN(Vector2, referenceResolution, setReferenceResolution, Vector2{540.0f, 960.0f})
  ENGINE_DRAWN(ScreenMatchMode, screenMatchMode, setScreenMatchMode, ScreenMatchMode::MatchWidthOrHeight)
  ENGINE_DRAWN(float, matchWidthOrHeight, setMatchWidthOrHeight, 0.0f)
  ENGINE_DRAWN(bool, matchByShape, setMatchByShape, false)

 public:
  // Screen pixels per canvas unit for a screen of this size.
  float computeScale(int screenWidth, int screenHeight, float dpi) const;

  void Reflect(FieldVisitor& f) override;
};

const char* ToString(CanvasScaler::ScaleMode mode);
const char* ToString(CanvasScaler::ScreenMatchMode mode);
NLOHMANN_JSON_SERIALIZE_ENUM(CanvasScaler::ScaleMode,
                             {{CanvasScaler::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                              {CanvasScaler::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
                              {CanvasScaler::ScaleMode::ConstantPhysicalSize, "ConstantPhysicalSize"}})
NLOHMANN_JSON_SERIALIZE_ENUM(CanvasScaler::ScreenMatchMode,
                             {{CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                              {CanvasScaler::ScreenMatchMode::Expand, "Expand"},
                              {CanvasScaler::ScreenMatchMode::Shrink, "Shrink"}})

}  // namespace engine
