/*
 * Builds one draw command from a text widget's properties, and searches an object tree for such a
 * widget.
 */
#include "engine/ui/TextGraphic.h"

#include <algorithm>

#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine {

void TextGraphic::draw(const DrawContext& context) {
  if (text_.empty()) return;
  TextCommand command;
  command.toScreen = context.toScreen;
  command.rect = context.rect;
  command.text = text_;
  command.fontSize = fontSize_;
  command.color = drawColor(context.alpha);
  command.fontStyle = fontStyle_;
  command.lineSpacing = lineSpacing_;
  // At font size 8 and minimum 10 the floor becomes 8, so it does not exceed the drawn size.
  if (resizeTextForBestFit_) command.minFontSize = std::max(1.0f, std::min(resizeTextMinSize_, fontSize_));
  command.balanceLines = balanceLines_;
  describe(command);
  context.add(std::move(command));
}

void TextGraphic::Reflect(FieldVisitor& f) {
  Graphic::Reflect(f);
  drawnProperties().reflect(*this, f);
}

// Depth first: a child's whole subtree is searched before its next sibling.
TextGraphic* FindText(const GameObject& object) {
  if (auto own = object.GetComponent<TextGraphic>()) return own.get();
  for (const auto& child : object.children())
    if (TextGraphic* found = FindText(*child)) return found;
  return nullptr;
}

}  // namespace engine
