#pragma once

#include <nlohmann/json.hpp>

#include "engine/math/Rect.h"
#include "engine/scene/Component.h"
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

// Size wishes of one child of a layout group. Values below 0 mean "not set".
class LayoutElement : public Component {
 public:
  bool ignoreLayout() const { return ignoreLayout_; }
  void setIgnoreLayout(bool value) { setDrawn(ignoreLayout_, value); }
  float minWidth() const { return minWidth_; }
  float minHeight() const { return minHeight_; }
  float preferredWidth() const { return preferredWidth_; }
  void setPreferredWidth(float value) { setDrawn(preferredWidth_, value); }
  float preferredHeight() const { return preferredHeight_; }
  void setPreferredHeight(float value) { setDrawn(preferredHeight_, value); }
  float flexibleWidth() const { return flexibleWidth_; }
  float flexibleHeight() const { return flexibleHeight_; }

  void Reflect(FieldVisitor& f) override;

 private:
  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
};

// Base of the layout containers: arranges the children of its object inside `rect` (the
// object's rectangle in its own units). The layout pass calls it for every enabled group,
// before the children are placed.
class LayoutGroup : public Component {
 public:
  const RectOffset& padding() const { return padding_; }
  void setPadding(const RectOffset& value) { setDrawn(padding_, value); }
  TextAnchor childAlignment() const { return childAlignment_; }
  void setChildAlignment(TextAnchor value) { setDrawn(childAlignment_, value); }

  virtual void arrange(const Rect& rect) = 0;
  void Reflect(FieldVisitor& f) override;

 protected:
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

// Places the active children (those with a RectTransform and not ignoring layout) in a row
// or a column inside the padding, `spacing` apart, aligned by childAlignment. Along either
// axis a child keeps its own size unless the group controls it (its preferred size, else
// nothing, plus a share of the free space when force-expanded); across, a controlled child
// fills the space. The arranging happens only while the group is enabled, in the layout pass
// before each frame is drawn; disabled, it leaves the children where they are.
// Children are anchored at the group's top-left corner.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void setSpacing(float value) { setDrawn(spacing_, value); }
  bool childControlWidth() const { return childControlWidth_; }
  void setChildControlWidth(bool value) { setDrawn(childControlWidth_, value); }
  bool childControlHeight() const { return childControlHeight_; }
  void setChildControlHeight(bool value) { setDrawn(childControlHeight_, value); }
  bool childForceExpandWidth() const { return childForceExpandWidth_; }
  void setChildForceExpandWidth(bool value) { setDrawn(childForceExpandWidth_, value); }
  bool childForceExpandHeight() const { return childForceExpandHeight_; }
  void setChildForceExpandHeight(bool value) { setDrawn(childForceExpandHeight_, value); }
  bool reverseArrangement() const { return reverseArrangement_; }
  void setReverseArrangement(bool value) { setDrawn(reverseArrangement_, value); }

  void arrange(const Rect& rect) override;

  void Reflect(FieldVisitor& f) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
  float spacing_ = 0;
  bool childControlWidth_ = false;
  bool childControlHeight_ = false;
  bool childForceExpandWidth_ = false;
  bool childForceExpandHeight_ = false;
  bool reverseArrangement_ = false;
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
