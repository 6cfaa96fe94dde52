#pragma once

#include <string>

#include "engine/render/DrawList.h"
#include "engine/ui/Graphic.h"

namespace engine {

// What every text widget has: the text (UTF-8), its size in canvas units, and its style.
// Text and TextMeshProUGUI are the two kinds; code that only reads or writes the words (the
// localizers, scripts) works with this base.
class TextGraphic : public Graphic {
 public:
  virtual void setText(std::string value) { setDrawn(text_, std::move(value)); }

  ENGINE_DRAWN_PROPERTIES(TextGraphic, Graphic)
  ENGINE_DRAWN_OWN_SETTER(std::string, text, setText, "")
  ENGINE_DRAWN(float, fontSize, setFontSize, 14.0f)
  ENGINE_DRAWN(FontStyle, fontStyle, setFontStyle, FontStyle::Normal)
  ENGINE_DRAWN(float, lineSpacing, setLineSpacing, 1.0f)
  // Best fit: a text too big for its rectangle is drawn smaller, down to resizeTextMinSize,
  // and what still does not fit ends with an ellipsis.
  ENGINE_DRAWN(bool, resizeTextForBestFit, setResizeTextForBestFit, false)
  ENGINE_DRAWN(float, resizeTextMinSize, setResizeTextMinSize, 10.0f)
  // Wrapped lines of about equal length, so that no word is left alone on the last line.
  ENGINE_DRAWN(bool, balanceLines, setBalanceLines, false)

 public:
  void draw(const DrawContext& context) override;
  void Reflect(FieldVisitor& f) override;

 protected:
  explicit TextGraphic(float defaultFontSize) : fontSize_(defaultFontSize) {}
  // The layout rules of the kind.
  virtual void describe(TextCommand& command) const = 0;
};

// The first text widget on an object, else in its children (a button's label).
TextGraphic* FindText(const GameObject& object);

}  // namespace engine
