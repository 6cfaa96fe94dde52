/*
 * Arranges the children of a layout group in a row or column by rewriting their anchors, size and
 * position. One pass collects the children that take part, a second totals sizes and flexible
 * weights, a third shares out the spare space, and the last places each child. The same code
 * serves both directions: index 0 is horizontal, 1 vertical, and the main axis is picked by
 * vertical_.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(engine::LayoutElement, "LayoutElement")
ENGINE_REGISTER_COMPONENT(engine::VerticalLayoutGroup, "VerticalLayoutGroup")
ENGINE_REGISTER_COMPONENT(engine::HorizontalLayoutGroup, "HorizontalLayoutGroup")

namespace engine {

void to_json(nlohmann::json& j, const RectOffset& o) {
  j = {{"left", o.left}, {"right", o.right}, {"top", o.top}, {"bottom", o.bottom}};
}

void from_json(const nlohmann::json& j, RectOffset& o) {
  if (j.is_array()) {
    // Short arrays are filled up with zeros: [4, 8] gives left 4, right 8, top 0 and bottom 0.
    o = {j.size() > 0 ? j[0].get<float>() : 0, j.size() > 1 ? j[1].get<float>() : 0,
         j.size() > 2 ? j[2].get<float>() : 0, j.size() > 3 ? j[3].get<float>() : 0};
    return;
  }
  o = {j.value("left", 0.0f), j.value("right", 0.0f), j.value("top", 0.0f), j.value("bottom", 0.0f)};
}

RectOffset otherValue(const RectOffset& o, const Component&) { return {o.left + 7, o.right, o.top, o.bottom}; }

void LayoutElement::Reflect(FieldVisitor& f) { drawnProperties().reflect(*this, f); }

namespace {

// Working record of one child during a single arrangement. The slot is the stretch of the main
// axis reserved for the child, which may be longer than the child itself.
struct Child {
  RectTransform* rect;
  const LayoutElement* element;
  float size[2];  // current size in the parent's rectangle
  float mainSize = 0;
  float slot = 0;
  float flex = 0;
};

// The larger of the preferred and minimum size. Unset values are negative, so the final 0 keeps
// them from giving a negative size.
float wished(const LayoutElement* e, int axis) {
  if (!e) return 0;
  const float preferred = axis == 0 ? e->preferredWidth() : e->preferredHeight();
  const float minimum = axis == 0 ? e->minWidth() : e->minHeight();
  return std::max({preferred, minimum, 0.0f});
}

// A weight of 0 set on the element counts as set and overrides force-expand; a negative one falls
// back to it.
float flexible(const LayoutElement* e, int axis, bool forceExpand) {
  const float f = e ? (axis == 0 ? e->flexibleWidth() : e->flexibleHeight()) : -1;
  if (f >= 0) return f;
  return forceExpand ? 1.0f : 0.0f;
}

}  // namespace

void HorizontalOrVerticalLayoutGroup::arrange(const Rect& rect) {
  // Arranged every time a frame lays the group out: its list keeps its storage, and the look-ups
  // make no handles.
  thread_local std::vector<Child> children;
  children.clear();
  for (const auto& child : gameObject().children()) {
    if (child->destroyed() || !child->activeSelf()) continue;
    RectTransform* rt = RectTransformOf(*child);
    if (!rt) continue;
    const LayoutElement* element = child->findComponent<LayoutElement>();
    if (element && element->enabled() && element->ignoreLayout()) continue;
    // Measured before the anchors are rewritten below, so a stretched child still gets its size
    // from the group's rectangle here.
    const Rect own = rt->rectIn(rect);
    children.push_back({rt, element && element->enabled() ? element : nullptr, {own.width, own.height}});
  }
  // Also protects n - 1 below, which would wrap round to a huge count for an empty list.
  if (children.empty()) return;
  if (reverseArrangement_) std::reverse(children.begin(), children.end());

  const float inner[2] = {rect.width - padding().left - padding().right,
                          rect.height - padding().top - padding().bottom};
  const int main = vertical_ ? 1 : 0;
  const int cross = 1 - main;
  const bool control[2] = {childControlWidth_, childControlHeight_};
  const bool expand[2] = {childForceExpandWidth_, childForceExpandHeight_};
  // Alignment fractions: 0 left/top, 0.5 centre, 1 right/bottom.
  const int anchor = static_cast<int>(childAlignment());
  // The anchor value counts row by row, three to a row: 5 gives 5 % 3 = 2, so 1 (right), and 5 / 3
  // = 1, so 0.5 (centre).
  const float align[2] = {(anchor % 3) * 0.5f, (anchor / 3) * 0.5f};

  const std::size_t n = children.size();
  float used = spacing_ * static_cast<float>(n - 1);
  float flexTotal = 0;
  for (Child& c : children) {
    c.mainSize = control[main] ? wished(c.element, main) : c.size[main];
    c.flex = flexible(c.element, main, expand[main]);
    used += c.mainSize;
    flexTotal += c.flex;
  }
  // Negative when the children do not fit. Nothing is shrunk then; they run on past the end of the
  // inner space.
  const float spare = inner[main] - used;
  float offset = 0;
  for (Child& c : children) {
    c.slot = c.mainSize;
    if (spare > 0 && flexTotal > 0) {
      // With 300 inside, spacing 20 and two children of 50, 180 is spare. Weights 1 and 2 give
      // slots of 110 and 170, which with the spacing fill the 300.
      c.slot += spare * c.flex / flexTotal;
      // A controlled child grows to its slot; otherwise it keeps its size and is aligned within
      // the slot.
      if (control[main]) c.mainSize = c.slot;
    }
  }
  // With no weights to take the spare space, the whole run of children is shifted as one block.
  if (spare > 0 && flexTotal <= 0) offset = spare * align[main];

  float position = offset;
  for (Child& c : children) {
    float size[2];
    size[main] = c.mainSize;
    if (control[cross]) {
      const float w = wished(c.element, cross);
      // Without force-expand, a wish of 60 in a space of 100 stays 60 and one of 140 is cut to
      // 100; no wish fills the space.
      size[cross] = expand[cross] || w <= 0 ? inner[cross] : std::min(w, inner[cross]);
    } else {
      size[cross] = c.size[cross];
    }
    float start[2];
    start[main] = position + (c.slot - size[main]) * align[main];
    start[cross] = (inner[cross] - size[cross]) * align[cross];
    position += c.slot + spacing_;

    // From the group's top-left corner: x grows right, y grows down.
    const float left = padding().left + start[0];
    const float top = padding().top + start[1];
    RectTransform* rt = c.rect;
    // Both anchors on one point make the anchor span zero, so sizeDelta is the full size and the
    // next pass measures the same size back.
    rt->setAnchorMin({0, 1});
    rt->setAnchorMax({0, 1});
    rt->setSizeDelta({size[0], size[1]});
    const Vector2 pivot = rt->pivot();
    // The position is that of the pivot, with y up: a child 40 tall at top 10 with pivot y 0.5
    // lands at -(10 + 20) = -30.
    rt->setAnchoredPosition({left + size[0] * pivot.x, -(top + size[1] * (1 - pivot.y))});
  }
}

void LayoutGroup::Reflect(FieldVisitor& f) { drawnProperties().reflect(*this, f); }

void HorizontalOrVerticalLayoutGroup::Reflect(FieldVisitor& f) {
  LayoutGroup::Reflect(f);
  drawnProperties().reflect(*this, f);
}

}  // namespace engine
