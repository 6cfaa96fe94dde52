#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PersistentCalls.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextGraphic.h"

namespace engine {

// A choice among text options. The caption shows the chosen option; a tap opens the list
// (a child "Dropdown List" on its own canvas over everything, one "Item <i>" per option with
// an "Item Label" text) and a full-screen "Blocker" under it that closes the list when tapped
// outside. Choosing an item sets value, raises onValueChanged with its index and closes.
class Dropdown : public Selectable {
 public:
  Event<int> onValueChanged;

  const std::vector<std::string>& options() const { return options_; }
  void AddOptions(const std::vector<std::string>& options);
  // Removes every option; the value goes back to 0 without notice.
  void ClearOptions();
  int value() const { return value_; }
  // Kept within the options; raises onValueChanged when it changes.
  void setValue(int value);
  void SetValueWithoutNotify(int value);
  TextGraphic* captionText() const { return captionText_.get(); }
  void setCaptionText(Ref<TextGraphic> value);
  // Shows the chosen option in the caption.
  void RefreshShownValue();

  void Show();
  void Hide();
  bool isExpanded() const { return static_cast<bool>(list_); }
  GameObject* list() const { return list_.get(); }
  PersistentCalls& onValueChangedCalls() { return calls_; }

  void OnPointerClick(const PointerEventData& e) override;
  void Reflect(FieldVisitor& f) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int clampValue(int v) const;

  std::vector<std::string> options_;
  int value_ = 0;
  Ref<TextGraphic> captionText_;
  float itemHeight_ = 0.0f;
  float itemFontSize_ = 0.0f;
  Color listColor_{0.97f, 0.97f, 0.98f, 1.0f};
  Color itemColor_ = Color::clear();
  Color selectedItemColor_{0.78f, 0.86f, 1.0f, 1.0f};
  Color itemTextColor_{0.12f, 0.12f, 0.14f, 1.0f};
  PersistentCalls calls_;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
};

// One option of an open dropdown list: a tap chooses it.
class DropdownItem : public Component, public PointerHandler {
 public:
  Ref<Dropdown> dropdown;
  int index = 0;
  void OnPointerClick(const PointerEventData& e) override;
  void Reflect(FieldVisitor& f) override;
};

// The layer under an open dropdown list: a tap closes the list.
class DropdownBlocker : public Component, public PointerHandler {
 public:
  Ref<Dropdown> dropdown;
  void OnPointerClick(const PointerEventData& e) override;
  void Reflect(FieldVisitor& f) override;
};

}  // namespace engine
