#pragma once

#include <nlohmann/json.hpp>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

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

  ScaleMode uiScaleMode() const { return uiScaleMode_; }
  void setUiScaleMode(ScaleMode value) { setDrawn(uiScaleMode_, value); }
  float scaleFactor() const { return scaleFactor_; }
  void setScaleFactor(float value) { setDrawn(scaleFactor_, value); }
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void setReferencePixelsPerUnit(float value) { setDrawn(referencePixelsPerUnit_, value); }
  Vector2 referenceResolution() const { return referenceResolution_; }
  void setReferenceResolution(Vector2 value) { setDrawn(referenceResolution_, value); }
  ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
  void setScreenMatchMode(ScreenMatchMode value) { setDrawn(screenMatchMode_, value); }
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  void setMatchWidthOrHeight(float value) { setDrawn(matchWidthOrHeight_, value); }
  bool matchByShape() const { return matchByShape_; }
  void setMatchByShape(bool value) { setDrawn(matchByShape_, value); }

  // Screen pixels per canvas unit for a screen of this size.
  float computeScale(int screenWidth, int screenHeight, float dpi) const;

  void Reflect(FieldVisitor& f) override;

 private:
  ScaleMode uiScaleMode_ = ScaleMode::ConstantPixelSize;
  float scaleFactor_ = 1.0f;
  float referencePixelsPerUnit_ = 100.0f;
  Vector2 referenceResolution_{540.0f, 960.0f};
  ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight_ = 0.0f;
  bool matchByShape_ = false;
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
