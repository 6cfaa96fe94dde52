#pragma once

#include <optional>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Dropdown;
}

namespace NimbLocalization {

// The language picker: the dropdown on the same object lists the offered languages by their
// shown names and selects the one the player picks.
class LanguageChangerDropdown : public engine::Component {
 public:
  // The player picked option `id`.
  void OnChanged(int id);

 protected:
  // Finds the dropdown and listens to it.
  void Awake() override;
  // Fills the dropdown with the offered languages, the selected one chosen.
  void Start() override;
  // Stops listening, unless the dropdown went first.
  void OnDestroy() override;

 private:
  engine::Ref<engine::Dropdown> _d;
  // A plain token, not a scoped connection: the dropdown may be gone before this component.
  std::optional<engine::SubscriptionToken> valueChanged_;
};

}  // namespace NimbLocalization
