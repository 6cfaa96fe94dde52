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
  const std::string& text() const { return text_; }
  virtual void setText(std::string value) { setDrawn(text_, std::move(value)); }
  float fontSize() const { return fontSize_; }
  void setFontSize(float value) { setDrawn(fontSize_, value); }
  FontStyle fontStyle() const { return fontStyle_; }
  void setFontStyle(FontStyle value) { setDrawn(fontStyle_, value); }
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float value) { setDrawn(lineSpacing_, value); }
  // Best fit: a text too big for its rectangle is drawn smaller, down to resizeTextMinSize,
  // and what still does not fit ends with an ellipsis.
  bool resizeTextForBestFit() const { return resizeTextForBestFit_; }
  void setResizeTextForBestFit(bool value) { setDrawn(resizeTextForBestFit_, value); }
  float resizeTextMinSize() const { return resizeTextMinSize_; }
  void setResizeTextMinSize(float value) { setDrawn(resizeTextMinSize_, value); }
  // Wrapped lines of about equal length, so that no word is left alone on the last line.
  bool balanceLines() const { return balanceLines_; }
  void setBalanceLines(bool value) { setDrawn(balanceLines_, value); }

  void draw(const DrawContext& context) override;
  void Reflect(FieldVisitor& f) override;

 protected:
  explicit TextGraphic(float defaultFontSize) : fontSize_(defaultFontSize) {}
  // The layout rules of the kind.
  virtual void describe(TextCommand& command) const = 0;

  std::string text_;
  float fontSize_;
  FontStyle fontStyle_ = FontStyle::Normal;
  float lineSpacing_ = 1.0f;
  bool resizeTextForBestFit_ = false;
  float resizeTextMinSize_ = 10.0f;
  bool balanceLines_ = false;
};

// The first text widget on an object, else in its children (a button's label).
TextGraphic* FindText(const GameObject& object);

}  // namespace engine
