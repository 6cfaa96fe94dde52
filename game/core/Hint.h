#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/HintType.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace Velquiz {

// One hint button. A touch asks the ads facade for a rewarded video; only an earned reward
// applies the hint, once per game: the button then shows its "not available" image and stops
// taking touches until the next game reset.
class Hint final : public engine::Component {
 public:
  // How often the button's touchable flag is refreshed while the app has focus.
  static constexpr float CHECK_INTERVAL = 0.5f;

  // Class-wide: raised with the hint's type whenever a hint is applied.
  static inline engine::Event<HintType> OnUseHint;

  // The button touch: the rewarded video, then the hint if the reward was earned.
  void OnUseHint_();
  // A new game: the hint is available again.
  void ResetState();
  // Makes the button touchable exactly while the hint is available, and keeps it so.
  void CheckInteractible();

  HintType hintType() const { return _hintType; }
  bool isCanUseHint() const { return isCanUseHint_; }
  bool isStateChecking() const { return isStateChecking_; }
  // The hint's button: the one set in the scene, else the one on this object.
  engine::Button* button() const;

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  void UseHint_();
  static engine::Routine StateChecking(engine::Ref<Hint> hint, std::uint64_t loop);

  HintType _hintType = HintType::Half;
  engine::Ref<engine::GameObject> _noAvailableImage;
  engine::Ref<engine::Button> _btn;

  bool isCanUseHint_ = true;
  bool isStateChecking_ = false;
  // Numbers the refresh loops, so that a loop left over from before a focus loss ends.
  std::uint64_t checkingLoop_ = 0;
  engine::ScopedConnection click_;
  engine::ScopedConnection reset_;
};

}  // namespace Velquiz
