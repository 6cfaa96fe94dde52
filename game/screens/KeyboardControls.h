#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/HintType.h"

namespace engine {
class Dropdown;
}

namespace Velquiz {

class OneMoreChancePanel;
class PanelStatistic;

// Keyboard play, beside the mouse: 1-4 or A-D answer, F1-F4 use the hints (50:50, audience,
// expert, swap), T asks to take the money, L opens the
// ladder, Enter confirms and Escape closes the topmost popup. Keys go to the topmost popup that
// was on screen when they were pressed; one that opened in the same frame takes none of them. Keys go through the same
// buttons and targets as touches, so a locked button stays locked for the keyboard too.
// While something drawn above the screens (a native dialog, a blocking layer) takes
// touches over the middle of the screen, keys are left to it; a banner along an edge leaves
// them to the screens.
class KeyboardControls final : public engine::Component {
 public:
  // The highest canvas order of the screens; content over the screen's centre on canvases
  // above it takes the keys.
  int screensTopOrder = 100;

  // What a key press does now; false when it does nothing.
  bool HandleKey(engine::KeyCode key);

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class Popup { Offer, Ladder, EndGame, Leave, Statistics };

  bool CoveredFromAbove() const;
  // The popups shown now, topmost first.
  std::vector<Popup> ShownPopups() const;
  bool HandlePopupKey(Popup popup, engine::KeyCode key);
  bool HandleGameKey(engine::KeyCode key);
  bool PressHint(HintType type);

  engine::Ref<PanelStatistic> _statisticPanel;
  engine::Ref<OneMoreChancePanel> _oneMoreChancePanel;
  engine::Ref<engine::Dropdown> _languageDropdown;
  engine::ScopedConnection keyDown_;
  int seenFrame_ = -1;
  std::vector<Popup> seen_;
};

}  // namespace Velquiz
