#pragma once

#include <nlohmann/json.hpp>

#include "engine/math/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/DrawnProperty.h"
#include "engine/ui/Text.h"

namespace engine {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const RectOffset&) const = default;
};
// {"left":..,"right":..,"top":..,"bottom":..} or [left, right, top, bottom].
void to_json(nlohmann::json& j, const RectOffset& o);
void from_json(const nlohmann::json& j, RectOffset& o);
RectOffset otherValue(const RectOffset& o, const Component&);

// Size wishes of one child of a layout group. Values below 0 mean "not set".
class LayoutElement : public Component {
  ENGINE_DRAWN_PROPERTIES(LayoutElement, Component)
  ENGINE_DRAWN(bool, ignoreLayout, setIgnoreLayout, false)
  ENGINE_DRAWN(float, minWidth, setMinWidth, -1)
  ENGINE_DRAWN(float, minHeight, setMinHeight, -1)
  ENGINE_DRAWN(float, preferredWidth, setPreferredWidth, -1)
  ENGINE_DRAWN(float, preferredHeight, setPreferredHeight, -1)
  ENGINE_DRAWN(float, flexibleWidth, setFlexibleWidth, -1)
  ENGINE_DRAWN(float, flexibleHeight, setFlexibleHeight, -1)

 public:
  void Reflect(FieldVisitor& f) override;
};

// Base of the layout containers: arranges the children of its object inside `rect` (the
// object's rectangle in its own units). The layout pass calls it for every enabled group,
// before the children are placed.
class LayoutGroup : public Component {
  ENGINE_DRAWN_PROPERTIES(LayoutGroup, Component)
  ENGINE_DRAWN(RectOffset, padding, setPadding, RectOffset{})
  ENGINE_DRAWN(TextAnchor, childAlignment, setChildAlignment, TextAnchor::UpperLeft)

 public:
  virtual void arrange(const Rect& rect) = 0;
  void Reflect(FieldVisitor& f) override;
};

// Places the active children (those with a RectTransform and not ignoring layout) in a row
// or a column inside the padding, `spacing` apart, aligned by childAlignment. Along either
// axis a child keeps its own size unless the group controls it (its preferred size, else
// nothing, plus a share of the free space when force-expanded); across, a controlled child
// fills the space. The arranging happens only while the group is enabled, in the layout pass
// before each frame is drawn; disabled, it leaves the children where they are.
// Children are anchored at the group's top-left corner.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  ENGINE_DRAWN_PROPERTIES(HorizontalOrVerticalLayoutGroup, LayoutGroup)
  ENGINE_DRAWN(float, spacing, setSpacing, 0)
  ENGINE_DRAWN(bool, childControlWidth, setChildControlWidth, false)
  ENGINE_DRAWN(bool, childControlHeight, setChildControlHeight, false)
  ENGINE_DRAWN(bool, childForceExpandWidth, setChildForceExpandWidth, false)
  ENGINE_DRAWN(bool, childForceExpandHeight, setChildForceExpandHeight, false)
  ENGINE_DRAWN(bool, reverseArrangement, setReverseArrangement, false)

 public:
  void arrange(const Rect& rect) override;

  void Reflect(FieldVisitor& f) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

}  // namespace engine
