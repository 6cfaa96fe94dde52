/*
 * Gives the rich text widget's layout rules to the draw command that the base class builds.
 */
#include "engine/ui/TextMeshProUGUI.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"

ENGINE_REGISTER_COMPONENT(engine::TextMeshProUGUI, "TextMeshProUGUI")

namespace engine {

const char* ToString(TextAlignmentOptions alignment) {
  // Must keep the enum's order, since the value is the index.
  static const char* names[] = {"TopLeft", "Top",        "TopRight", "Left",       "Center",
                                "Right",   "BottomLeft", "Bottom",   "BottomRight"};
  return names[static_cast<int>(alignment)];
}

void TextMeshProUGUI::describe(TextCommand& command) const {
  // Three alignments to a row: Bottom is 7, giving horizontal 7 % 3 = 1 and vertical 7 / 3 = 2.
  const int index = static_cast<int>(alignment_);
  command.horizontal = static_cast<HorizontalAlign>(index % 3);
  command.vertical = static_cast<VerticalAlign>(index / 3);
  command.wrap = enableWordWrapping_;
  command.truncateVertically = false;
  command.rich = richText_;
}

void TextMeshProUGUI::Reflect(FieldVisitor& f) {
  TextGraphic::Reflect(f);
  drawnProperties().reflect(*this, f);
}

}  // namespace engine
