#pragma once

#include <nlohmann/json.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/DrawnProperty.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
const char* ToString(RenderMode mode);
NLOHMANN_JSON_SERIALIZE_ENUM(RenderMode, {{RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                                          {RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
                                          {RenderMode::WorldSpace, "WorldSpace"}})

// The root of a UI tree, drawn over the whole screen above world-space objects. Canvases draw
// in ascending sortingOrder (equal orders in scene order); touches go to the topmost one first.
// A canvas inside another belongs to it unless overrideSorting gives it its own order.
// It takes touches only together with a GraphicRaycaster on the same object.
// Every render mode is drawn as a screen overlay.
class Canvas : public Component {
  ENGINE_DRAWN_PROPERTIES(Canvas, Component)
  ENGINE_DRAWN(RenderMode, renderMode, setRenderMode, RenderMode::ScreenSpaceOverlay)
  ENGINE_DRAWN(int, sortingOrder, setSortingOrder, 0)
  ENGINE_DRAWN(bool, overrideSorting, setOverrideSorting, false)

 public:
  // Canvas units -> screen pixels, as of the last layout pass (set by the canvas scaler).
  float scaleFactor() const { return scaleFactor_; }
  void setScaleFactor(float value) { scaleFactor_ = value; }
  // Kept for code that binds the canvas to a camera; overlays need none.
  Camera* worldCamera() const { return worldCamera_; }
  void setWorldCamera(Camera* camera) { setDrawn(worldCamera_, camera); }
  bool isRootCanvas() const;

  void Reflect(FieldVisitor& f) override;

 private:
  float scaleFactor_ = 1.0f;
  Camera* worldCamera_ = nullptr;
};

// Makes a canvas take touches (its graphics become hit targets).
class GraphicRaycaster : public Component {
 public:
  void Reflect(FieldVisitor&) override {}
};

// Opacity and touch rules for a subtree: alpha multiplies the opacity of everything below;
// interactable false makes the selectables below untouchable (they still swallow touches);
// blocksRaycasts false lets touches pass through the graphics below. Groups nest (alpha
// multiplies, the flags combine with "and") unless ignoreParentGroups.
class CanvasGroup : public Component {
  ENGINE_DRAWN_PROPERTIES(CanvasGroup, Component)
  ENGINE_DRAWN(float, alpha, setAlpha, 1.0f)
  ENGINE_DRAWN(bool, interactable, setInteractable, true)
  ENGINE_DRAWN(bool, blocksRaycasts, setBlocksRaycasts, true)
  ENGINE_DRAWN(bool, ignoreParentGroups, setIgnoreParentGroups, false)

 public:
  void Reflect(FieldVisitor& f) override;
};

// Whether the groups around an object (its own included) allow interaction.
bool GroupsAllowInteraction(const GameObject& object);

}  // namespace engine
