#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/device/SystemLanguage.h"
#include "engine/scene/Component.h"

namespace NimbLocalization {

using SystemLanguage = engine::SystemLanguage;

// Base of the components that put the widget next to them into the selected language: once
// on their first frame and again on every language change, even while their object is
// inactive (they stay subscribed from creation until destruction).
class ComponentLocalizator : public engine::Component {
 public:
  const std::string& Key() const { return _key; }
  void setKey(std::string value) { _key = std::move(value); }

  // Into the selected language.
  void Translate();
  // Into `lang`.
  virtual void Translate(SystemLanguage lang) = 0;

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  // Subscribes to language changes.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // "###[Localizator]: <msg> at path: <object path>".
  void LogError(std::string_view msg) const;

  std::string _key;

 private:
  void OnLanguageChanged();
  // The names of the object and its ancestors, root first, joined by "/".
  std::string GetObjPath() const;

  engine::ScopedConnection languageChanged_;
};

}  // namespace NimbLocalization
