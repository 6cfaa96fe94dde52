/*
 * Supplies the layout rules of the plain text widget: the base fills in the shared part of a draw
 * command, then calls describe for alignment, wrapping, truncation and markup.
 */
#include "engine/ui/Text.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"

ENGINE_REGISTER_COMPONENT(engine::Text, "Text")

namespace engine {

const char* ToString(TextAnchor anchor) {
  // Indexed by the enum's value, so the order must match TextAnchor.
  static const char* names[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
  return names[static_cast<int>(anchor)];
}

const char* ToString(HorizontalWrapMode mode) { return mode == HorizontalWrapMode::Wrap ? "Wrap" : "Overflow"; }
const char* ToString(VerticalWrapMode mode) { return mode == VerticalWrapMode::Truncate ? "Truncate" : "Overflow"; }

void SplitAnchor(TextAnchor anchor, HorizontalAlign& horizontal, VerticalAlign& vertical) {
  // Anchors run row by row, three to a row: MiddleRight is 5, so 5 % 3 = 2 is the horizontal value
  // and 5 / 3 = 1 the vertical.
  const int index = static_cast<int>(anchor);
  horizontal = static_cast<HorizontalAlign>(index % 3);
  vertical = static_cast<VerticalAlign>(index / 3);
}

void Text::describe(TextCommand& command) const {
  SplitAnchor(alignment_, command.horizontal, command.vertical);
  command.wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
  command.truncateVertically = verticalOverflow_ == VerticalWrapMode::Truncate;
  command.rich = supportRichText_;
}

void Text::Reflect(FieldVisitor& f) {
  TextGraphic::Reflect(f);
  drawnProperties().reflect(*this, f);
}

}  // namespace engine
