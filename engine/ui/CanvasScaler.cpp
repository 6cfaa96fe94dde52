/*
 * Works out how many screen pixels one canvas unit takes, from the screen's size or its dpi,
 * according to the chosen scale mode.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"

ENGINE_REGISTER_COMPONENT(engine::CanvasScaler, "CanvasScaler")

namespace engine {

const char* ToString(CanvasScaler::ScaleMode mode) {
  switch (mode) {
    case CanvasScaler::ScaleMode::ConstantPixelSize: return "ConstantPixelSize";
    case CanvasScaler::ScaleMode::ScaleWithScreenSize: return "ScaleWithScreenSize";
    case CanvasScaler::ScaleMode::ConstantPhysicalSize: return "ConstantPhysicalSize";
  }
  return "ConstantPixelSize";
}

const char* ToString(CanvasScaler::ScreenMatchMode mode) {
  switch (mode) {
    case CanvasScaler::ScreenMatchMode::MatchWidthOrHeight: return "MatchWidthOrHeight";
    case CanvasScaler::ScreenMatchMode::Expand: return "Expand";
    case CanvasScaler::ScreenMatchMode::Shrink: return "Shrink";
  }
  return "MatchWidthOrHeight";
}

float CanvasScaler::computeScale(int screenWidth, int screenHeight, float dpi) const {
  switch (uiScaleMode_) {
    case ScaleMode::ConstantPixelSize: return scaleFactor_ > 0 ? scaleFactor_ : 1.0f;
    // 96 dpi is scale 1, so 192 dpi gives 2; the floor keeps the scale positive when dpi is 0.
    case ScaleMode::ConstantPhysicalSize: return std::max(0.01f, dpi / 96.0f);
    case ScaleMode::ScaleWithScreenSize: break;
  }
  // Guards the divisions and the logarithms below, which need positive ratios.
  if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1.0f;
  const float byWidth = static_cast<float>(screenWidth) / referenceResolution_.x;
  const float byHeight = static_cast<float>(screenHeight) / referenceResolution_.y;
  switch (screenMatchMode_) {
    // The smaller ratio lets the whole reference area fit on the screen; Shrink's larger one makes
    // it cover the screen.
    case ScreenMatchMode::Expand: return std::min(byWidth, byHeight);
    case ScreenMatchMode::Shrink: return std::max(byWidth, byHeight);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Compares the aspect ratios by cross-multiplying. A screen wider than the reference follows
  // height, any other follows width.
  const bool wider = static_cast<float>(screenWidth) * referenceResolution_.y >
                     static_cast<float>(screenHeight) * referenceResolution_.x;
  const float t = matchByShape_ ? (wider ? 1.0f : 0.0f) : std::clamp(matchWidthOrHeight_, 0.0f, 1.0f);
  // Blends in logarithms so that doubling and halving cancel out: ratios 2 and 0.5 at t 0.5 give
  // 1, where a plain average gives 1.25.
  return std::exp2(std::log2(byWidth) * (1 - t) + std::log2(byHeight) * t);
}

void CanvasScaler::Reflect(FieldVisitor& f) { drawnProperties().reflect(*this, f); }

}  // namespace engine
