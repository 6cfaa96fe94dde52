#pragma once

#include <string>

#include "game/localization/ComponentLocalizator.h"

namespace NimbLocalization {

// A localizator of a text widget: the key's text in the language, or the default language's
// when the language has none. A key without either is logged and leaves the text as it is.
class TextLocalizator : public ComponentLocalizator {
 public:
  using ComponentLocalizator::Translate;
  void Translate(SystemLanguage lang) override;

  // The words of the widget; empty (and writing does nothing) when there is no widget.
  virtual std::string text() = 0;
  virtual void setText(std::string value) = 0;
};

}  // namespace NimbLocalization
